// SPDX-License-Identifier: GPL-3.0-or-later
// logsieve-gui-timed-run SETTINGS SOURCE: a run started with "Go!" in the main window (run it
// offscreen), timed from the click to the end; the longest time between two repaints of the
// window during it; then a second run stopped with "Stop" at 30 % of its progress, and how long
// the stop took from the click.
#include <QApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <algorithm>
#include <cstdio>
#include <string>

#include "lists/list_files.h"
#include "ui/desktop.h"

namespace {

using namespace logsieve;

// Every box answered at once: OK, and Yes to the stop question.
class AnsweringPrompter : public ui::Prompter {
 public:
  Answer ask(ui::BoxKind kind, const QString& text, const QString&) override {
    if (kind != ui::BoxKind::Information && kind != ui::BoxKind::Confirmation)
      std::fprintf(stderr, "%s\n", qPrintable(text));
    return kind == ui::BoxKind::Confirmation ? Answer::Yes : Answer::Ok;
  }
};

// The longest time between two paints of the watched widgets while watching, and where the
// run's progress stood after each gap longer than 100 ms.
class PaintWatch : public QObject {
 public:
  PaintWatch(QElapsedTimer& clock, const QProgressBar& progress)
      : m_clock(clock), m_progress(progress) {}
  void start() {
    m_last = m_clock.elapsed();
    m_longest = 0;
    m_watching = true;
  }
  qint64 stop() {
    m_watching = false;
    note(m_clock.elapsed() - m_last, "the end of the run");
    return m_longest;
  }
  const QStringList& longGaps() const { return m_gaps; }

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override {
    if (m_watching && event->type() == QEvent::Paint) {
      const qint64 now = m_clock.elapsed();
      note(now - m_last,
           QString("progress %1 of %2").arg(m_progress.value()).arg(m_progress.maximum()));
      m_last = now;
    }
    return QObject::eventFilter(watched, event);
  }

 private:
  void note(qint64 gap, const QString& until) {
    if (gap > 100) m_gaps << QString("%1 ms until %2").arg(gap).arg(until);
    m_longest = std::max(m_longest, gap);
  }

  QElapsedTimer& m_clock;
  const QProgressBar& m_progress;
  QStringList m_gaps;
  qint64 m_last = 0;
  qint64 m_longest = 0;
  bool m_watching = false;
};

}  // namespace

int main(int argc, char** argv) {
  QApplication application(argc, argv);
  if (argc != 3) {
    std::fprintf(stderr, "usage: logsieve-gui-timed-run SETTINGS SOURCE\n");
    return 2;
  }
  // The program's own settings file: the profile, with the source as the saved source.
  const QString settings = QString(argv[1]) + ".desktop.ini";
  QFile::remove(settings);
  QFile profile(argv[1]);
  QFile desktopSettings(settings);
  if (!profile.open(QIODevice::ReadOnly) || !desktopSettings.open(QIODevice::WriteOnly)) return 2;
  desktopSettings.write(QByteArray("[General]\nFile Name=") + argv[2] + "\n" + profile.readAll());
  desktopSettings.close();

  AnsweringPrompter prompter;
  ui::Desktop desktop({{LOGSIEVE_BENCH_DATA_FOLDER}, settings.toStdString()}, prompter, '.');
  if (!desktop.reportMissingLists()) return 2;
  ui::MainWindow& window = desktop.mainWindow();
  window.show();
  // The settings load with the analysis of the source, not timed here.
  while (window.busy() || window.findChild<QLineEdit*>("Edit1")->text().isEmpty())
    QApplication::processEvents(QEventLoop::WaitForMoreEvents, 50);

  QElapsedTimer clock;
  clock.start();
  auto* progress = window.findChild<QProgressBar*>("ProgressBar1");
  PaintWatch paints(clock, *progress);
  window.installEventFilter(&paints);
  for (QWidget* child : window.findChildren<QWidget*>()) child->installEventFilter(&paints);
  auto* go = window.findChild<QPushButton*>("Button4");
  auto* stop = window.findChild<QPushButton*>("Button7");

  const qint64 runStart = clock.elapsed();
  paints.start();
  go->click();
  const qint64 runTime = clock.elapsed() - runStart;
  const qint64 longestWithoutPaint = paints.stop();
  const QString found = window.findChild<QLabel*>("Label13")->text();

  // "Stop" clicked when the progress passes 30 %, as a user's click comes: with the next round of
  // window events.
  qint64 stopClicked = -1;
  QObject::connect(progress, &QProgressBar::valueChanged, [&](int value) {
    if (stopClicked >= 0 || value < progress->maximum() * 3 / 10) return;
    stopClicked = clock.elapsed();
    QMetaObject::invokeMethod(stop, &QPushButton::click, Qt::QueuedConnection);
  });
  go->click();
  const qint64 secondEnd = clock.elapsed();

  std::printf("run %.3f\nfound %s\nlongest-without-repaint-ms %lld\n",
              static_cast<double>(runTime) / 1000.0, qPrintable(found),
              static_cast<long long>(longestWithoutPaint));
  for (const QString& gap : paints.longGaps()) std::printf("gap %s\n", qPrintable(gap));
  if (stopClicked < 0) {
    std::printf("stop-ms none (the progress never passed 30 %%)\n");
  } else {
    std::printf("stop-ms %lld\n", static_cast<long long>(secondEnd - stopClicked));
  }
  QFile::remove(settings);
  return 0;
}
