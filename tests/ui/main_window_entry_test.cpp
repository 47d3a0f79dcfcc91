// The entry window inside the program: what the program hands it.
#include <gtest/gtest.h>

#include <QLabel>
#include <QTableWidget>

#include "accounts/kamoku_load.h"
#include "program_fixture.h"
#include "ui/entry_cell_delegate.h"
#include "ui/entry_window.h"

using MainWindowEntryTest = ProgramFixture;

TEST_F(MainWindowEntryTest, ThePayeeComesFromTheBooksCounterpartyNames) {
  std::unique_ptr<TfrmTallyo> window = OpenProgram();
  // The book's counterparty lookup, as the account file fills it.
  KamokuAiteMap& aite = const_cast<KamokuAiteMap&>(window->Book().AiteMap());
  const QString key = KamokuAiteKey(eds出金, QStringLiteral("仕入"));
  aite.insert(key, QStringLiteral("問屋"));
  window->Execute("ChgDenFmtSyu");
  TfrmSubDenpyo* entry = window->Denpyo();
  entry->Grid()->item(0, 0)->setData(kDenRawRole, QStringLiteral("仕入"));
  entry->CellEdited();
  EXPECT_EQ(entry->AiteLabel()->text(), QStringLiteral("問屋"));
  aite.remove(key);
  window->Book().SetModified(false);
  entry->Model().SetModified(false);
}
