// The names of every command of the program, one enumerator each. Code
// names a command only through ECmd; its text name ("WriteData") is made
// from the enumerator here and serves the tests and the messages that name
// a command.
#pragma once

#include <QLatin1String>
#include <optional>

// The single list every command comes from. The order sets each enumerator's value: WindowClose is
// 0, WriteData is 1, and so on. Adding a name here adds it to ECmd and to kCmdCount together.
// Inserting a name shifts every later value, so code that keeps indexes from an earlier build must
// be rebuilt as well.
#define TALLYO_COMMAND_IDS(X) \
  X(WindowClose)              \
  X(WriteData)                \
  X(CreQZAOIRO)               \
  X(CreQZSHIWAKE)             \
  X(CreQZGENKINSUI)           \
  X(CreQZYOKINSUI)            \
  X(CreQZURIKAKE)             \
  X(CreQZKAIKAKE)             \
  X(CreQZHOJYO)               \
  X(StartRef)                 \
  X(CreQZKakeibo)             \
  X(ChgDefUserNam)            \
  X(CreQZUKETORITE)           \
  X(CreQZSHIHARAITE)          \
  X(NewDenpyo)                \
  X(DenpyoDel)                \
  X(DenpyoCopy)               \
  X(FlushEditKoteiShisan)     \
  X(DenpyoAkaCopy)            \
  X(DenpyoSyncDT)             \
  X(ChkDLFlagB)               \
  X(UnchDLFlagB)              \
  X(SelDLFlagB)               \
  X(SelDLAll)                 \
  X(EditCopy1)                \
  X(EditCut1)                 \
  X(EditPaste1)               \
  X(FlshEdtDenpyo)            \
  X(DenTxtClipCopy)           \
  X(DenTxtClipPaste)          \
  X(DenWebPaste)              \
  X(DenCsvImport)             \
  X(DenpyoMerge)              \
  X(EditDelete1)              \
  X(DenpyoInv)                \
  X(CopyDenRefModeCell)       \
  X(SetGenkaSyokyaku)         \
  X(DaichoDel)                \
  X(DaichoInv)                \
  X(NewDaicho)                \
  X(DaichoTxtClipCopy)        \
  X(DaichoTxtClipPaste)       \
  X(SelKLAll)                 \
  X(DaichoMeisaiDel)          \
  X(CreateKSDen)              \
  X(CreateKisyuDenFromKL)     \
  X(ChkKJDen)                 \
  X(UnchKJDen)                \
  X(CanclDenpyo)              \
  X(CanclDaicho)              \
  X(KkdInpNext)               \
  X(KkdInpDct)                \
  X(SchDLFirst)               \
  X(SchDLNext)                \
  X(SchKLFirst)               \
  X(SchKLNext)                \
  X(ChgDenFmtNyu)             \
  X(ChgDenFmtSyu)             \
  X(ChgDenFmtFuri)            \
  X(ChgDenFmtKakei)           \
  X(ChgDenFmtFMatsu)          \
  X(UndoDLSort)               \
  X(ForwardDen)               \
  X(BackwardDen)              \
  X(DspKisyuZan)              \
  X(FilterDLFlagB)            \
  X(FilterDLOther)            \
  X(FilterDLSrch)             \
  X(FilterDLDateOpen)         \
  X(FilterDLDateSel)          \
  X(FilterDLSkamokuSel)       \
  X(FilterDLUser)             \
  X(ForwardDaicho)            \
  X(BackwardDaicho)           \
  X(ResetFilterDL)            \
  X(ForwardFlgDen)            \
  X(BackwardFlgDen)           \
  X(TglSumNouSu)              \
  X(DspChart)                 \
  X(ChartSaveImage)           \
  X(ChartCopyImage)           \
  X(DspDenHistory)            \
  X(DspDaichoHistory)         \
  X(DspBookHistory)           \
  X(DspDelDenpyo)             \
  X(SetKamoku)                \
  X(RecalcGenZan)             \
  X(SelDenpyoProper)          \
  X(KurikoshiSyori)           \
  X(RebuildDenWork)           \
  X(ModeKariJime)             \
  X(KasHikateKeijyo)          \
  X(KajiAnbun)                \
  X(AddDspZanExp)             \
  X(GenZanTxtClipCopy)        \
  X(DelDspZanExp)             \
  X(ResetDspZan)              \
  X(KisyuZanTxtClipCopy)      \
  X(OnOffMemoCalc)            \
  X(SetConfig)                \
  X(WinResetPos)              \
  X(DenImgFlTxtClipCopy)      \
  X(OpenDenImgFl)             \
  X(AddDenImgFl)              \
  X(DelDenImgFl)              \
  X(InvDenImgFl)

// No enumerator is given a value, so the values run from 0 to kCmdCount - 1 with no gaps. This
// lets TCommandRegistry and the mlOwnOn bitset index by CommandIndex.
enum class ECmd : int {
// Each entry becomes "name,". The macro is undefined right after use, so the name stays free for
// other expansions.
#define TALLYO_COMMAND_ENUMERATOR(name) name,
  // Expands to "WindowClose, WriteData, …, InvDenImgFl,". The trailing comma is allowed in an
  // enum.
  TALLYO_COMMAND_IDS(TALLYO_COMMAND_ENUMERATOR)
#undef TALLYO_COMMAND_ENUMERATOR
};

// Each entry becomes "+1", with its name dropped.
#define TALLYO_COMMAND_ONE(name) +1
// Becomes "0 +1 +1 …", with one +1 per name, so it counts the list at compile time and stays equal
// to the number of ECmd enumerators.
inline constexpr int kCmdCount = 0 TALLYO_COMMAND_IDS(TALLYO_COMMAND_ONE);
#undef TALLYO_COMMAND_ONE

// The command's name, e.g. "WriteData".
QLatin1String CommandName(ECmd id);
// The command of a name; none for a name that is no command.
std::optional<ECmd> CommandByName(QLatin1String name);
std::optional<ECmd> CommandByName(const QString& name);

// Every command, in the order of the table.
inline constexpr ECmd AllCommand(int index) { return static_cast<ECmd>(index); }
// CommandIndex(AllCommand(i)) == i for every i in [0, kCmdCount). Neither function checks its
// range, and TCommandRegistry indexes a std::array of kCmdCount handlers with this value, so the
// index must stay inside that range.
inline constexpr int CommandIndex(ECmd id) { return static_cast<int>(id); }
