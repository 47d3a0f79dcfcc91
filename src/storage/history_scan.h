// The files of a book that its history keeps track of, as paths relative to
// the voucher folder: the voucher files ("*.DEN"), the ledger item files
// ("*.KS") and the confirmed image files of the vouchers' image folders
// ("<voucher>.FLDR/<image>"; provisional "[仮]" images are not yet part of
// the book). Plain functions on paths; any thread.
#pragma once

#include <QByteArray>
#include <QSet>
#include <QString>
#include <QStringList>

// Every such file of the folder, sorted: files first, then images. Image
// folders are looked at for the voucher files found and for
// extraVoucherNames (vouchers the caller knows of whose file may be gone).
QStringList BookFilesForHistory(const QString& voucherDir, const QSet<QString>& extraVoucherNames = {});
// A voucher file name ("*.DEN"), ledger item file name ("*.KS") or image path.
bool IsHistVoucherFile(const QString& relPath);
bool IsHistItemFile(const QString& relPath);
bool IsHistImagePath(const QString& relPath);
// The voucher file an image path belongs to ("A.FLDR/x.jpg" -> folder "A.FLDR").
QString HistImageFolderOf(const QString& relPath);
// The absolute path of relPath in the folder; empty when relPath could
// reach outside it.
QString HistPath(const QString& voucherDir, const QString& relPath);
// Reads relPath's bytes; false when there is no such file.
bool ReadHistFile(const QString& voucherDir, const QString& relPath, QByteArray& bytes);
// SHA-256 (hex) of relPath's bytes; empty when there is no such file.
QString HistFileHash(const QString& voucherDir, const QString& relPath);
