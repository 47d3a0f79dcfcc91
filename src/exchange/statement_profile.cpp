/*
 * Stores and finds statement-file layouts keyed by the hashed text of a heading row. Each profile
 * is written as twelve quoted CSV fields on a CR LF line, and ReadStatementProfiles parses that
 * text back. Profiles are looked up by key or by name, and RememberStatementProfile keeps one
 * profile per key. ReadStatementRemembered first reads a file on its headings alone, then looks
 * for a profile by the recognised heading row or by any early row, and reads the file again with
 * that profile's layout when it finds one. Account renames are carried into both the profiles and
 * the per-page account list held in settings.
 */
#include "exchange/statement_profile.h"

#include <algorithm>

#include "core/text_util.h"
#include "exchange/statement_headings.h"
#include "exchange/web_paste.h"

namespace {

// Must match the field count StatementProfilesText writes; a stored line with fewer fields is
// skipped.
constexpr int kProfileFields = 12;

QString Columns(const QVector<int>& columns) {
  QStringList parts;
  for (int c : columns) parts << QString::number(c);
  return parts.join(u';');
}

// Empty parts, non-numbers and negatives are dropped, so "2;;x;-1;5" gives {2, 5}.
QVector<int> ColumnsOf(const QString& text) {
  QVector<int> out;
  for (const QString& part : text.split(u';', Qt::SkipEmptyParts)) {
    bool ok = false;
    const int c = part.toInt(&ok);
    if (ok && c >= 0) out << c;
  }
  return out;
}

int Column(const QString& text) {
  bool ok = false;
  const int c = text.toInt(&ok);
  // Anything unreadable or below −1 becomes −1, the value for a role without a column: "3" gives
  // 3, while "-7" and "x" give −1.
  return ok && c >= -1 ? c : -1;
}

// The first profile remembered for one of the rows where a heading row may
// be (one the user chose, or one found above the row taken for it now).
const RStatementProfile* ProfileOfAnyRow(const QByteArray& bytes, const QVector<RStatementProfile>& profiles) {
  RStatementText text;
  if (!SplitStatementFile(bytes, text)) return nullptr;
  // Only the first kStatementHeadingSearch records are tried, or fewer in a short file; the first
  // row in file order that matches wins, whatever the order of the profiles.
  const int search = std::min<int>(text.mcRecords.size(), kStatementHeadingSearch);
  for (int i = 0; i < search; ++i) {
    if (const RStatementProfile* p = FindProfileByKeyText(profiles, StatementKeyText(text.mcRecords[i].mcCells))) {
      return p;
    }
  }
  return nullptr;
}

}  // namespace

const QString kStatementProfilesKey = QStringLiteral("CSV_IMPORT_PROFILES");

QVector<RStatementProfile> ReadStatementProfiles(const QString& stored) {
  QVector<RStatementProfile> list;
  for (const QString& line : UnescapeFieldText(stored).split(QStringLiteral("\r\n"), Qt::SkipEmptyParts)) {
    QString rest = line;
    QStringList f;
    while (!rest.isEmpty() && f.size() < kProfileFields) f << SplitCsvField(rest, u',');
    // Fields past the twelfth are ignored, and a line with an empty key is dropped.
    if (f.size() < kProfileFields || f[0].isEmpty()) continue;
    RStatementProfile p;
    p.msKey = f[0];
    p.msName = f[1];
    p.msAccount = f[2];
    RStatementLayout& l = p.mrLayout;
    l.miDate = Column(f[3]);
    l.miPayDate = Column(f[4]);
    l.miPayment = Column(f[5]);
    l.miReceipt = Column(f[6]);
    l.miSigned = Column(f[7]);
    l.miBalance = Column(f[8]);
    // Summary columns beyond kStatementSummaryParts are cut off.
    l.mcSummary = ColumnsOf(f[9]).mid(0, kStatementSummaryParts);
    // Only "1" marks a card statement; anything else, "0" included, reads as a bank statement.
    l.mbCard = f[10] == u"1";
    l.meYears = StatementYearsOf(f[11]);
    list << p;
  }
  return list;
}

QString StatementProfilesText(const QVector<RStatementProfile>& profiles) {
  QString text;
  for (const RStatementProfile& p : profiles) {
    const RStatementLayout& l = p.mrLayout;
    const QStringList f{p.msKey,
                        p.msName,
                        p.msAccount,
                        QString::number(l.miDate),
                        QString::number(l.miPayDate),
                        QString::number(l.miPayment),
                        QString::number(l.miReceipt),
                        QString::number(l.miSigned),
                        QString::number(l.miBalance),
                        Columns(l.mcSummary),
                        l.mbCard ? QStringLiteral("1") : QStringLiteral("0"),
                        StatementYearsName(l.meYears)};
    QStringList quoted;
    for (const QString& s : f) quoted << QuoteCsvText(s);
    text += quoted.join(u',') + QStringLiteral("\r\n");
  }
  // Each field is quoted on its own and each line ends with CR LF before the whole text is
  // escaped, which is what ReadStatementProfiles undoes.
  return EscapeFieldText(text);
}

const RStatementProfile* FindProfileByKeyText(const QVector<RStatementProfile>& profiles, const QString& keyText) {
  // keyText is raw heading text, hashed here with HeadingRowKey before it is compared with each
  // msKey; the pointer returned points into profiles and holds only while that vector is
  // unchanged.
  const QString key = HeadingRowKey(keyText);
  for (const RStatementProfile& p : profiles) {
    if (p.msKey == key) return &p;
  }
  return nullptr;
}

const RStatementProfile* FindProfileByName(const QVector<RStatementProfile>& profiles, const QString& name) {
  for (const RStatementProfile& p : profiles) {
    // When names repeat, the first profile with an exactly equal name wins.
    if (p.msName == name) return &p;
  }
  return nullptr;
}

void RememberStatementProfile(QVector<RStatementProfile>& profiles, const RStatementProfile& profile) {
  for (RStatementProfile& p : profiles) {
    // Only the first profile with the key is replaced, so a list built only through this function
    // holds each key once.
    if (p.msKey == profile.msKey) {
      p = profile;
      return;
    }
  }
  profiles << profile;
}

bool FollowAccountNames(QVector<RStatementProfile>& profiles, const TKamokuLst& accounts,
                        const QHash<QString, QString>& renamed) {
  bool changed = false;
  for (RStatementProfile& p : profiles) {
    if (p.msAccount.isEmpty()) continue;
    // SLS gives the account's current name, and an empty result sends the former name through
    // renamed before a second lookup.
    QString now = accounts.SLS(p.msAccount);
    if (now.isEmpty()) now = accounts.SLS(renamed.value(p.msAccount));
    if (now.isEmpty() || now == p.msAccount) continue;
    // The profile's name follows only when it equalled the account name, so a name the user gave
    // is kept.
    if (p.msName == p.msAccount) p.msName = now;
    p.msAccount = now;
    changed = true;
  }
  return changed;
}

void FollowAccountNamesInSettings(TAppSettings& settings, const TKamokuLst& accounts,
                                  const QHash<QString, QString>& renamed) {
  QVector<RStatementProfile> profiles = ReadStatementProfiles(settings.Str(kStatementProfilesKey));
  // Profiles are written back only when a name changed; the web-page list is compared as text,
  // since FollowWebPasteAccountNames returns its input itself when nothing changed.
  if (FollowAccountNames(profiles, accounts, renamed)) {
    settings.SetStr(kStatementProfilesKey, StatementProfilesText(profiles));
  }
  const QString pagesKey = QStringLiteral("WEBPASTE_SKAMOKU_LST");
  const QString pages = settings.Str(pagesKey);
  const QString followed = FollowWebPasteAccountNames(pages, accounts, renamed);
  if (followed != pages) settings.SetStr(pagesKey, followed);
}

bool ReadStatementWithProfile(const QByteArray& bytes, const QString& defYear, const RStatementProfile& profile,
                              RStatement& out) {
  RStatementOptions options;
  options.msDefYear = defYear;
  // options keeps a pointer to the profile's layout, so the profile must outlive the read; the
  // profile's key goes along with it.
  options.mpLayout = &profile.mrLayout;
  options.msKey = profile.msKey;
  return ReadStatementCsv(bytes, options, out);
}

bool ReadStatementRemembered(const QByteArray& bytes, const QString& defYear,
                             const QVector<RStatementProfile>& profiles, bool ignoreProfiles,
                             const RStatementProfile*& used, RStatement& out) {
  used = nullptr;
  RStatementOptions options;
  options.msDefYear = defYear;
  // The plain read runs in every case: its result is returned as is when profiles are ignored or
  // none exist, and its recognised headings give the key to look up.
  const bool read = ReadStatementCsv(bytes, options, out);
  if (ignoreProfiles || profiles.isEmpty()) return read;
  if (!out.mcHeadings.isEmpty()) used = FindProfileByKeyText(profiles, out.KeyText());
  // When no heading row was recognised, or its key has no profile, each early row of the file is
  // tried as a heading row.
  if (!used) used = ProfileOfAnyRow(bytes, profiles);
  if (!used) return read;
  // A profile that is found reads the file again and replaces out; used points into profiles and
  // holds only while that vector is unchanged.
  return ReadStatementWithProfile(bytes, defYear, *used, out);
}
