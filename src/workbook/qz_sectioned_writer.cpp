/*
 * Drives the sectioned writer's template state machine. FirstState clears the buffers and, when a
 * filled RQZSavedSections is handed in under workbook mode, preloads the header, footer and
 * sections from it. OnState then routes each template line into sHedBuf, into sBuf (stored as one
 * section at each section end) or into sFotBuf. Once the footer reaches the sheet's end tag, the
 * collected parts are saved for a later writer if nothing was saved yet, Generate runs, and the
 * rest of the workbook is copied.
 */
#include "workbook/qz_sectioned_writer.h"

namespace {

const QString kCrLf = QStringLiteral("\r\n");

}  // namespace

TQZSectioned::TQZSectioned(TQZOutput& output, const QString& psDName, const RQZFamily& family, int sections,
                           RQZSavedSections* saved)
    : TQZStateWriter(output, psDName, family), sectionCount_(sections), saved_(saved) {}

// Reuse needs workbook mode, a saved pointer and a filled save, so file mode never reuses.
bool TQZSectioned::Reused() const { return WorkbookMode() && saved_ && saved_->mb有効; }

ESectionedState TQZSectioned::FirstState() {
  sBuf.clear();
  sHedBuf.clear();
  sFotBuf.clear();
  sections_.clear();
  firstRowNos_ = {};
  if (Reused()) {
    sHedBuf = saved_->msHedBuf;
    sFotBuf = saved_->msFotBuf;
    sections_ = saved_->sections;
  }
  return WorkbookMode() ? ESectionedState::CopyToSheet : ESectionedState::Header;
}

// Returns true once sectionCount_ sections are held; with 3 sections, the third store moves the
// state to Footer instead of ToSection.
bool TQZSectioned::StoreSection() {
  sections_ << sBuf;
  sBuf.clear();
  return sections_.size() >= sectionCount_;
}

const QString& TQZSectioned::Section(int i) const {
  static const QString kNone;
  return i >= 0 && i < sections_.size() ? sections_[i] : kNone;
}

void TQZSectioned::OnState(ESectionedState& state) {
  using enum ESectionedState;
  switch (state) {
    case CopyToSheet:
      // A reused sheet's own pair of tags is empty: its end tag comes next.
      CopyRaw(state, lsStartTag, Reused() ? Footer : Header);
      break;
    case Header:
      if (Collect(sHedBuf, Family().sectionStart)) {
        // The row numbers are read from the line holding the first section's start tag.
        if (WorkbookMode()) firstRowNos_ = ParseTagRowNos(lsLin);
        state = Section;
      }
      break;
    case Section:
      if (Collect(sBuf, Family().sectionEnd)) state = StoreSection() ? Footer : ToSection;
      break;
    case ToSection: SkipTo(state, Family().sectionStart, Section); break;
    case Footer:
      if (!WorkbookMode()) {
        sFotBuf += lsLin;
        sFotBuf += kCrLf;
      } else if (Reused() ? LineHas(lsEndTag) : Collect(sFotBuf, lsEndTag)) {
        state = AfterSheet;
        // Only the first writer fills the save; a writer that reused it leaves it as it was
        // loaded.
        if (saved_ && !saved_->mb有効) *saved_ = {true, sHedBuf, sFotBuf, sections_};
        Generate();
      }
      break;
    case AfterSheet: CopyRaw(state, QString(), AfterSheet); break;
  }
}
