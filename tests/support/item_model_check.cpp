/*
 * CheckItemModel attaches a QAbstractItemModelTester in warning mode, parented to the model, and a
 * message handler installed once turns the tester's qt.modeltest warnings into test failures.
 */
#include "support/item_model_check.h"

#include <gtest/gtest.h>

#include <QAbstractItemModelTester>
#include <cstring>

namespace {

QtMessageHandler gPreviousHandler = nullptr;

// The tester reports a broken rule as a warning of its own category.
void FailOnModelWarnings(QtMsgType type, const QMessageLogContext& context, const QString& message) {
  if (type != QtDebugMsg && type != QtInfoMsg && context.category &&
      std::strcmp(context.category, "qt.modeltest") == 0) {
    ADD_FAILURE() << "item model: " << message.toStdString();
    return;
  }
  if (gPreviousHandler) gPreviousHandler(type, context, message);
}

}  // namespace

void CheckItemModel(QAbstractItemModel* model) {
  // The static initializer installs the handler on the first call only; every other message is
  // passed on to the handler that was in place before.
  static const bool installed = [] {
    gPreviousHandler = qInstallMessageHandler(FailOnModelWarnings);
    return true;
  }();
  (void)installed;
  new QAbstractItemModelTester(model, QAbstractItemModelTester::FailureReportingMode::Warning, model);
}
