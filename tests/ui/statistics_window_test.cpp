// SPDX-License-Identifier: GPL-3.0-or-later
#include <QtTest>

#include "support/scripted_prompter.h"
#include "support/test_support.h"
#include "ui/statistics_window.h"

using namespace logsieve;

class StatisticsWindowTest : public QObject {
  Q_OBJECT
 private slots:
  void opensAsAWindowOfItsOwn() {
    ui::Session session(testing::shippedLists(), '.');
    testing::ScriptedPrompter prompter;
    ui::StatisticsWindow window(session, prompter);
    QVERIFY(window.isWindow());
  }
};

QTEST_MAIN(StatisticsWindowTest)
#include "statistics_window_test.moc"
