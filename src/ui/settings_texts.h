// The texts of the settings window's checks and of applying it.
#pragma once

#include <QString>

inline const QString kCfgCaption = QStringLiteral("環境設定");
inline const QString kCfgOkCaption = QStringLiteral("設定(&S)");
inline const QString kCfgCancelCaption = QStringLiteral("キャンセル(&C)");

inline const QString kCfgBadDenDir = QStringLiteral("正しい伝票フォルダ名を指定してください。");
inline const QString kCfgBadWorkDir = QStringLiteral("正しい作業フォルダ名を指定してください。");
inline const QString kCfgBadEscImgDir = QStringLiteral("正しい退避フォルダ名または、空(退避せず)を指定してください。");
inline const QString kCfgSameVolEscImgDir =
    QStringLiteral("伝票フォルダと異なるボリュームドライブのフォルダ\r\nまたは、空(退避せず)を指定してください。");
inline const QString kCfgBadWatchInterval = QStringLiteral("監視時間は1秒以上を指定してください。");
inline const QString kCfgBadXLDir = QStringLiteral("正しい出力フォルダ名を指定してください。");
inline const QString kCfgBadLinesPerPage = QStringLiteral("正しい数値、2以上の数値を指定してください。");
inline const QString kCfgBadMaxLines = QStringLiteral("正しい数値、1以上の数値を指定してください。");

// The hint of the blue-return workbook command, named in the fixed-asset
// list count question.
inline const QString kCreQZAOIROHint = QStringLiteral("青色申告連係ファイルの生成");
QString KsisListCntQuestion();

inline const QString kCfgRestartQuestion =
    QStringLiteral("起動時取得情報が書き換えられました。再起動しないと正しく動作しません\r\n今すぐ再起動しますか?");
inline const QString kCfgRestartLaterNotice =
    QStringLiteral("再起動するまで保存、科目設定、環境設定、現在残高表示設定は操作不可能となります");
