// Value types, enumerations and records shared by every part of the book.
// Ordinals are fixed: sets are bit masks and several enumerations are stored
// in files and settings as their ordinal.
#pragma once

#include <QString>
#include <QStringList>
#include <QVector>
#include <array>
#include <cstdint>

#include "core/sides.h"

// Amount times 10000: one yen is 10000. All arithmetic on money is exact.
using Money = std::int64_t;
constexpr Money kMoneyScale = 10000;

// Days since 1899-12-30; the fraction is the time of day. 0 means no date.
using TDateTime = double;

// Identifies a voucher or ledger list entry for one run of the program only.
using TDenID = std::int64_t;

enum EDenSyu : int {
  eds入金 = 0,
  eds出金 = 1,
  eds振替 = 2,
  eds家計 = 3,
  eds振期末 = 4,
  EDS_BTM = 5,
};

enum EKKind : int {
  ekk現金 = 0,
  ekk売上,
  ekk仕入,
  ekk経費,
  ekk当座預金,
  ekk定期預金,
  ekkその他の預金,
  ekk売掛金,
  ekk買掛金,
  ekk事業主貸,
  ekk事業主借,
  ekk雑収入,
  ekk家事消費,
  ekk事業主現金,
  ekk事業主預金,
  ekk資本金,
  ekk事業主元入金,
  ekk損益,
  ekk普通預金,
  ekkその他の資産,
  ekk棚卸資産,
  ekk未収金,
  ekk未払金,
  ekk貸付金,
  ekk借入金,
  ekk前払金,
  ekk前受金,
  ekk預り金,
  ekk受取手形,
  ekk支払手形,
  ekk有価証券,
  ekk事業主負債,
  ekk貸倒引当金,
  ekk貸倒引当金繰戻,
  ekk貸倒引当金繰入,
  EKK_BTM = 35,
};

// An ordinal read from a file that is out of range reads as the end marker,
// so nothing indexes past a table.
EDenSyu DenSyuFromOrdinal(int ordinal);
EKKind KKindFromOrdinal(int ordinal);

enum EDLStat : int {
  sds未登録 = 0,
  sdsDUMMY1 = 1,
  sds未仕訳フ削除 = 2,
  sds未読出 = 3,
  sds編集中 = 4,
  sds新入力行 = 5,
  sds未チェック = 6,
  sds伝票イメ有 = 7,
  sds伝票イ有_全確定削可 = 8,
  sds伝票イ有_未確定含削可 = 9,
  SDS_BTM = 10,
};

// A small set of enumeration values kept as a bit mask (bit n = ordinal n).
template <typename E, typename Bits = std::uint32_t>
class EnumSet {
 public:
  constexpr EnumSet() = default;
  constexpr EnumSet(std::initializer_list<E> values) {
    for (E v : values) include(v);
  }
  static constexpr EnumSet fromMask(Bits mask) {
    EnumSet s;
    s.bits_ = mask;
    return s;
  }
  constexpr Bits mask() const { return bits_; }
  constexpr bool has(E v) const { return (bits_ >> static_cast<int>(v)) & 1u; }
  constexpr void include(E v) { bits_ |= Bits(1u) << static_cast<int>(v); }
  constexpr void exclude(E v) { bits_ &= ~(Bits(1u) << static_cast<int>(v)); }
  constexpr bool empty() const { return bits_ == 0; }
  constexpr void clear() { bits_ = 0; }
  constexpr bool operator==(const EnumSet&) const = default;

 private:
  Bits bits_ = 0;
};

using SDLStat = EnumSet<EDLStat, std::uint16_t>;

enum EKAttr : int { ekaSystem = 0, ekaUser = 1 };
enum EKKType : int { ekk一般用 = 0, ekk農業所得用 = 1 };
using SKKType = EnumSet<EKKType, std::uint8_t>;
enum EKisyuZanMode : int { kzmInit, kzmDsp, kzmKurikoshi, kzmKariJime };
enum EAkaDenGenType : int { adgt逆仕訳, adgtマイナス値 };
enum EProgresEvt : int { epeStart, epeRunning, epeEnd };
enum EProgreStat : int {
  ersComm,
  ersCRetry,
  ersEnd,
  ersTimeout,
  ersErr,
  ersAbort,
  ersSaving,
  ersSaved,
  ersReading,
  ersProcessEnd,
  ersProcessing,
  ersProcessinESC,
  ersSavinESC,
};
enum ESecKind : int { eskUSER, eskMACHINE, eskUSR_MAC, eskGENERAL };
enum EFindOpt : int { efoFirst, efoNext };
enum EDirect : int { edrBackward, edrForward };
enum ESyncDTSelDenMode : int { esddYMDay, esddYMonth, esddYear };
enum E伝イメ状態 : int { e伝イメ_無, e伝イメ_仮コピ, e伝イメ_確定, e伝イメ_削除可 };
enum EEntDenpyoOpt : int { eedGetDenNo, eedUnChk, eedInvFlg };
using SEntDenpyoOpt = EnumSet<EEntDenpyoOpt, std::uint8_t>;
enum EDenTxtClipFormat : int { edtTextFormat, edtHTMLFormat };
enum ESOrdr : int { esoAsc, esoDesc };
enum ESortSeqKind : int { esskNone, esskIniVal, esskSortInf };

// Character classes of full/half-width conversion and matching.
enum E全半検 : int { se全半検_数字 = 0, se全半検_英字 = 1, se全半検_カタ = 2, se全半検_記号 = 3 };
using SE全半検 = EnumSet<E全半検, std::uint8_t>;
inline constexpr SE全半検 kAll全半検{se全半検_数字, se全半検_英字, se全半検_カタ, se全半検_記号};

// One side of a voucher line (RDMeisai::mrK[ESide::Debit] is the 借方).
struct RKariKashi {
  QString msSKamoku;
  Money myKingaku = 0;
  bool operator==(const RKariKashi&) const = default;
};

struct RDMeisai {
  QString msTekiyo;
  TwoSides<RKariKashi> mrK;
  bool operator==(const RDMeisai&) const = default;
};

struct RDenpyo {
  EDenSyu meDenSyu = eds入金;
  TDateTime mtToriBi = 0;
  QString msDenNo;
  QString msEntUName;
  TDateTime mtEntDate = 0;
  QString msUpdUName;
  TDateTime mtUpdDateTime = 0;
  QVector<RDMeisai> mrMsi;
  bool operator==(const RDenpyo&) const = default;
};

// A voucher list entry: the voucher, its list state and the list columns
// cached so that the list can be shown without reading the voucher file.
struct RIDDenpyo {
  SDLStat msDLStat;
  bool mbDelFlg = false;
  bool mbInvFlg = false;
  bool mbSelItem = false;
  std::array<bool, 2> mbFlag{false, false};
  bool mbModAdd = false;
  bool mbModUpd = false;
  bool mbKariJime = false;
  int miTag = -1;
  bool mbKakoOrig = false;
  bool mb伝票イ退避失敗 = false;
  QString msFName;
  TDenID miDenID = 0;
  EDenSyu meLI_DenSyu = eds入金;
  TDateTime mtLI_ToriBi = 0;
  QString msLI_DenNo;
  QString msLI_SeiTeki;
  Money myLI_合計 = 0;
  QString msLI_UpdUName;
  bool mbLI_KisyuFlg = false;
  bool mbLI_CanDeleteFlg = false;
  TwoSides<QStringList> msLI_SKamokuLst;  // the accounts of each side, in line order
  Money myLI_費用 = 0;
  Money myLI_収益 = 0;
  Money myLI_家計支出 = 0;
  Money myLI_家計収入 = 0;
  bool mbLI_伝票イメFlg = false;
  QString ms伝票イメTpDName;
  QString msLI_伝票イメ名Lst;
  // The voucher file's size and modification time (ns since the epoch) as
  // they were when its content was last read or written; size -1: unknown.
  qint64 miLI_FileSize = -1;
  qint64 miLI_FileTime = 0;
  RDenpyo mrDp;
};
using PIDDenpyo = RIDDenpyo*;

struct RZandaka {
  QString msSKamoku;
  EKKind meDummy = ekk現金;
  Money myKisyuZan = 0;
  Money myGenZan = 0;
  bool operator==(const RZandaka&) const = default;
};

struct RZandakaAl {
  RZandaka mrZ;
  int miNewUpdDen = 0;
  int miExtUpdDen = 0;
  RZandaka mrKariZ;
  int miKariNewUpdDen = 0;
  int miKariExtUpdDen = 0;
};
using PZandakaAl = RZandakaAl*;

// Fixed-asset ledger detail line; the amounts are kept as typed texts.
struct RKMeisai {
  TDateTime mtTsukiHi = 0;
  QString msTekiyo;
  QString msySytSuryo;
  QString msySytTanka;
  QString msySytKingaku;
  QString msySyokyakuGaku;
  QString msyIdoSuryo;
  QString msyIdoKingaku;
  QString msyGenSuryo;
  QString msyGenKingaku;
  QString msiBkoSenWariai;
  QString msyBkoHitsuyoGaku;
  QString msBkoSonota;
  QString msdSyoRitsuOrKai;
  bool operator==(const RKMeisai&) const = default;
};

struct RKoteiShisan {
  QString msEntUName;
  TDateTime mtEntDate = 0;
  QString msUpdUName;
  TDateTime mtUpdDate = 0;
  QString msBango;
  QString msSKamSyurui;
  QString msShisanMei;
  TDateTime mtSyutokuBi = 0;
  QString msSyozai;
  int miTaiyoNensu = 0;
  QString msSyokayuHouhou;
  int miDefSenWariai = 0;
  int miZanzonWariai = 0;
  int miSKanoGendoWariai = 0;
  QVector<RKMeisai> mrKMsi;
  bool operator==(const RKoteiShisan&) const = default;
};

struct RKsis {
  SDLStat msKLStat;
  bool mbDelFlg = false;
  bool mbInvFlg = false;
  bool mbSelItem = false;
  bool mbModAdd = false;
  bool mbModUpd = false;
  bool mbEmptyFlg = false;
  bool mbBaiFlg = false;
  bool mbKanFlg = false;
  int miSortSeq = 0;
  int miIniSortSeq = 0;
  QString msFName;
  TDenID miDenID = 0;
  QStringList maTmpKL;
  RKoteiShisan mrKs;
};
using PKsis = RKsis*;

struct RWinStat {
  int miWindowState = 0;
  int miTop = 0;
  int miLeft = 0;
  int miWidth = 0;
  int miHeight = 0;
  bool operator==(const RWinStat&) const = default;
};

struct RActiveCellInf {
  bool mbValid = false;
  int miCol = 0;
  int miRow = 0;
  PIDDenpyo mpDP = nullptr;
};

struct RDenpyMeiTSS {
  QString msTekiyo;
  QString msSyuunyuu;
  QString msShisyutsu;
};

struct RDenpyNMei {
  TDateTime mtToriBi = 0;
  QString msSKamoku;
  QString msSKamokSc;
  EDenSyu meDenSyu = eds入金;
  QString msUName;
  QVector<RDenpyMeiTSS> mars;
};

struct RIniSortInf {
  int miCLC = 0;
  ESOrdr meOrdr = esoAsc;
};

struct RICol {
  bool mbChkTrim = false;
  int miRowSpan = 0;
};

struct R伝票イフ追加 {
  QString ms伝票イフ名;
  TDateTime mtタイムスタ = 0;
};

struct RMyVerInfo {
  QString msCompanyName;
  QString msFileDescription;
  QString msFileVersion;
  QString msInternalName;
  QString msLegalCopyright;
  QString msLegalTrademarks;
  QString msOriginalFilename;
  QString msProductName;
  QString msProductVersion;
  QString msComments;
  QString msSpecialBuild;
  QString msPrivateBuild;
};

using ArrayOfString = QStringList;

// Marks of the voucher kinds; EDS_BTM gives "-1".
QString DenSyuToStr(EDenSyu kind);
// "入", "出", "振", "家", "末" (trimmed) or the ordinal as a number.
EDenSyu StrToDenSyu(const QString& text);
