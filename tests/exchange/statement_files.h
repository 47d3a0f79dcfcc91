// Statement files in the shapes banks and card companies hand out, written
// for the tests: each as its text and the encoding it is stored in.
#pragma once

#include <QByteArray>
#include <QString>

#include "core/encoding.h"
#include "support/text_literal.h"

enum class EFileBytes { Cp932, Utf8Bom, Utf8 };

inline QByteArray StatementBytes(const QString& text, EFileBytes form) {
  switch (form) {
    case EFileBytes::Cp932: return EncodeText(text, ETextEncoding::Ansi, false);
    case EFileBytes::Utf8Bom: return EncodeText(text, ETextEncoding::Utf8, true);
    case EFileBytes::Utf8: break;
  }
  return text.toUtf8();
}

// A passbook of April 2025 in CP932 with a title block: 前日残高 100,000,
// then ATM 10,000 out on 4/3 and a salary of 250,000 in on 4/25.
inline QString PassbookWithTitle() {
  return S(
      u"\"普通預金 入出金明細\"\r\n"
      u"\"口座番号\",\"1234567\"\r\n"
      u"\"照会期間\",\"2025/04/01～2025/04/30\"\r\n"
      u"\r\n"
      u"\"お取引日\",\"お取引内容\",\"お引出し\",\"お預入れ\",\"残高\"\r\n"
      u"\"2025/4/1\",\"前日残高\",\"\",\"\",\"100,000\"\r\n"
      u"\"2025/4/3\",\"ATM\",\"10,000\",\"\",\"90,000\"\r\n"
      u"\"2025/4/25\",\"給与 カ）ヤマダ\",\"\",\"250,000\",\"340,000\"\r\n");
}
