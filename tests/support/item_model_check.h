// CheckItemModel(model): Qt's QAbstractItemModelTester watches the model
// from now on, for as long as the model lives. It checks the model at once
// (counts, indexes, parents, the data of every role) and again around each
// signal the model sends (reset, rows inserted, removed or moved, data and
// headers changed); each rule broken fails the running test, naming the
// rule. The model must live on the test's thread.
#pragma once

class QAbstractItemModel;

void CheckItemModel(QAbstractItemModel* model);
