// The voucher image folders on disk: their names beside the voucher files,
// the provisional prefix of image file names, the free name for a new image,
// and the merge of one image folder into another. Plain functions on paths;
// any thread, but a folder is changed by one caller at a time.
#pragma once

#include <QString>

// The prefix of an image that is not confirmed yet.
inline const QString kDenImgProvisional = QStringLiteral("[仮]");
// The folder of a saved voucher's images, and of a deleted one's.
inline const QString kDenImgFolderExt = QStringLiteral(".FLDR");
inline const QString kDenImgFolderBakExt = QStringLiteral(".FLDRBAK");
// The stand-in name in the voucher folder whose temporary names
// (TempNameFor) an image is copied under before it is renamed into its
// image folder; the open removes those a killed copy left.
inline const QString kDenImgCopyName = QStringLiteral("IMAGECOPY.IMG");

// The name as shown and compared: without a leading "[仮]".
QString DenImgPlainName(const QString& name);
bool IsDenImgProvisional(const QString& name);
// The image folder name of a voucher file name ("A.DEN" -> "A.FLDR").
QString DenImgFolderName(const QString& denFileName);
// A name for a new image in folder: plainName (no prefix) itself while
// neither it nor "[仮]" + it exists there; else "(1)" is appended to the
// part before the extension until that holds ("a.jpg", "a(1).jpg",
// "a(1)(1).jpg").
QString FreeDenImgName(const QString& folder, const QString& plainName);
// Moves every file of from into to (made when missing) and removes from
// when it is left empty. A file whose name is taken in to gets a free name
// (its prefix kept): nothing in either folder is overwritten or deleted.
// False when some file could not be moved (it stays in from).
bool MergeDenImgFolder(const QString& from, const QString& to);
