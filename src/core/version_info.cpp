/*
 * Builds the version record once, on first call, from fixed names and the version text the build
 * defines, with a default when the build defines none; every later call returns that same record.
 */
#include "core/version_info.h"

#ifndef TALLYO_VERSION
#define TALLYO_VERSION "0.1.0"
#endif

const RMyVerInfo& MyVerInfo() {
  static const RMyVerInfo info = [] {
    RMyVerInfo v;
    v.msCompanyName = QStringLiteral("Tallyo");
    v.msFileDescription = QStringLiteral("Tallyo 青色申告・家計簿");
    v.msFileVersion = QStringLiteral(TALLYO_VERSION);
    v.msInternalName = QStringLiteral("tallyo");
    v.msLegalCopyright = QStringLiteral("Copyright (C) Tallyo developers");
    v.msOriginalFilename = QStringLiteral("tallyo");
    v.msProductName = QStringLiteral("Tallyo");
    v.msProductVersion = QStringLiteral(TALLYO_VERSION);
    return v;
  }();
  return info;
}

QString ProductNameText() { return MyVerInfo().msProductName; }
