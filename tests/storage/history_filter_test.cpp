// Choosing history records for a view: by day, user, kind and late entry,
// and one file's records followed back through its renames with its images.
#include <gtest/gtest.h>

#include "storage/history_filter.h"
#include "support/text_literal.h"

namespace {

// Builds a record with a fixed entry time, user and voucher date by default; msFrom names the file
// that a rename came from.
RHistRecord Record(const QString& action, const QString& file, const QString& time = "2025-03-19T10:00:00.000+09:00",
                   const QString& user = S(u"山田"), const QString& date = "2025/03/19",
                   const QString& from = QString()) {
  RHistRecord r;
  r.msAction = action;
  r.msFile = file;
  r.msTime = time;
  r.msUser = user;
  r.msDate = date;
  r.msFrom = from;
  return r;
}

}  // namespace

// One record is entered on 2025-06-01 for a voucher dated 2025/03/31, and each case sets some
// conditions that must all hold for it to pass. The day bounds compare the entry time's day, June
// 1, not the voucher date: from June 1 passes and from June 2 fails.
TEST(HistoryFilter, ARecordPassesExactlyWhenEveryChosenConditionHolds) {
  const RHistRecord late = Record(hist::kAdd, "$1,A.DEN", "2025-06-01T09:00:00.000+09:00", S(u"佐藤"), "2025/03/31");
  const RHistFilter any;
  const auto with = [](auto change) {
    RHistFilter f;
    change(f);
    return f;
  };
  const struct {
    const char* what;
    RHistFilter filter;
    bool passes;
  } cases[] = {
      {"no condition", any, true},
      {"the user", with([](RHistFilter& f) { f.msUser = S(u"佐藤"); }), true},
      {"another user", with([](RHistFilter& f) { f.msUser = S(u"山田"); }), false},
      {"its kind", with([](RHistFilter& f) { f.meKind = EHistKind::Add; }), true},
      {"another kind", with([](RHistFilter& f) { f.meKind = EHistKind::Delete; }), false},
      {"from its day", with([](RHistFilter& f) { f.mdFrom = QDate(2025, 6, 1); }), true},
      {"from the day after", with([](RHistFilter& f) { f.mdFrom = QDate(2025, 6, 2); }), false},
      {"to its day", with([](RHistFilter& f) { f.mdTo = QDate(2025, 6, 1); }), true},
      {"to the day before", with([](RHistFilter& f) { f.mdTo = QDate(2025, 5, 31); }), false},
      {"late after two months", with([](RHistFilter& f) { f.mbLateOnly = true; }), true},
      {"not late within three", with([](RHistFilter& f) {
         // March 31 to June 1 is more than two months, so the default limit makes the record late
         // while a three-month limit does not.
         f.mbLateOnly = true;
         f.miLateMonths = 3;
       }),
       false},
      {"two conditions, one failing", with([](RHistFilter& f) {
         f.msUser = S(u"佐藤");
         f.meKind = EHistKind::Change;
       }),
       false},
  };
  for (const auto& c : cases) EXPECT_EQ(HistRecordPasses(late, c.filter), c.passes) << c.what;
}

// Image adds and removes share one kind, item changes have their own, and base and carry-forward
// fall under Other.
TEST(HistoryFilter, KindsGatherTheActionsOfOneThing) {
  EXPECT_EQ(HistKindOf(hist::kImageAdd), EHistKind::Image);
  EXPECT_EQ(HistKindOf(hist::kImageRemove), EHistKind::Image);
  EXPECT_EQ(HistKindOf(hist::kItemChange), EHistKind::Item);
  EXPECT_EQ(HistKindOf(hist::kBase), EHistKind::Other);
  EXPECT_EQ(HistKindOf(hist::kCarryForward), EHistKind::Other);
  EXPECT_EQ(HistKindText(EHistKind::Delete), S(u"削除"));
}

// $1,A.DEN is invalidated into J1,A.DEN and then restored. Its records are therefore its add (1),
// its image under $1,A.FLDR (3), the rename (4), an image under J1,A.FLDR (6), the restore (7) and
// its change (8). The begin record at 0 and the other file's records are left out.
TEST(HistoryFilter, AFilesRecordsFollowItsRenamesBackAndTakeItsImages) {
  const QVector<RHistRecord> records = {
      Record(hist::kBegin, QString()),
      Record(hist::kAdd, "$1,A.DEN"),
      Record(hist::kAdd, "$2,B.DEN"),
      Record(hist::kImageAdd, "$1,A.FLDR/r.jpg"),
      Record(hist::kInvalidate, "J1,A.DEN", "", "", "", "$1,A.DEN"),
      Record(hist::kChange, "$2,B.DEN"),
      Record(hist::kImageAdd, "J1,A.FLDR/s.jpg"),
      Record(hist::kRestore, "$1,A.DEN", "", "", "", "J1,A.DEN"),
      Record(hist::kChange, "$1,A.DEN"),
      Record(hist::kDelete, "$2,B.DEN"),
  };
  EXPECT_EQ(HistRecordsOfFile(records, "$1,A.DEN"), (QVector<int>{1, 3, 4, 6, 7, 8}));
  EXPECT_EQ(HistRecordsOfFile(records, "$2,B.DEN"), (QVector<int>{2, 5, 9}));
  EXPECT_EQ(HistRecordsOfFile(records, "$9,Z.DEN"), QVector<int>{});
  // Only one user is listed although the rename records carry an empty user, so empty users are
  // skipped and duplicates are merged.
  EXPECT_EQ(HistUsers(records), QStringList{S(u"山田")});
}
