// SPDX-License-Identifier: GPL-3.0-or-later
// logsieve-gui-timed-run [--without-statistics] SETTINGS SOURCE: the analysis of the source as
// the settings load at start, then a run started with "Go!" in the main window (run it
// offscreen) with the statistics window open (or never opened), timed from the click to the end;
// the longest time during it without a round of window events (a repaint can come no later), the
// longest between two repaints of the main window, and how often the statistics window
// repainted; then a second run stopped with "Stop" at 30 % of its progress, and how long the stop
// took from the click. Each gap over 100 ms is listed with where the progress stood when it
// ended. LOGSIEVE_STATISTICS_PAGE names the page the open window shows (its tab's text, e.g.
// "DXCC"); without it the window shows the page it opens on.
#include <QApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QTabWidget>
#include <QTimer>
#include <algorithm>
#include <cstdio>
#include <string>

#include "base/process_start.h"
#include "lists/list_files.h"
#include "process_cpu.h"
#include "ui/desktop.h"
#include "ui/statistics_window.h"

namespace {

using namespace logsieve;

// Every box answered at once: OK, and Yes to the stop question.
class AnsweringPrompter : public ui::Prompter {
 public:
  Answer ask(ui::BoxKind kind, const QString& text, const QString&, QWidget*) override {
    if (kind != ui::BoxKind::Information && kind != ui::BoxKind::Confirmation)
      std::fprintf(stderr, "%s\n", qPrintable(text));
    return kind == ui::BoxKind::Confirmation ? Answer::Yes : Answer::Ok;
  }
};

// The longest time between two moments (paints, rounds of events) while watching, and where
// the run's progress stood at the end of each gap longer than 100 ms.
class GapWatch : public QObject {
 public:
  GapWatch(QElapsedTimer& clock, const QProgressBar& progress)
      : m_clock(clock), m_progress(progress) {}
  void start() {
    m_last = m_clock.elapsed();
    m_longest = 0;
    m_moments = 0;
    m_gaps.clear();
    m_watching = true;
  }
  qint64 stop() {
    note(m_clock.elapsed() - m_last, "the end of the run");
    m_watching = false;
    return m_longest;
  }
  void mark() {
    if (!m_watching) return;
    ++m_moments;
    const qint64 now = m_clock.elapsed();
    note(now - m_last,
         QString("progress %1 of %2").arg(m_progress.value()).arg(m_progress.maximum()));
    m_last = now;
  }
  const QStringList& longGaps() const { return m_gaps; }
  int moments() const { return m_moments; }

 protected:
  // Installed on widgets: their paints are the moments.
  bool eventFilter(QObject* watched, QEvent* event) override {
    if (event->type() == QEvent::Paint) mark();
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
  int m_moments = 0;
  bool m_watching = false;
};

}  // namespace

int main(int argc, char** argv) {
  // As the programs start: the timings are theirs.
  logsieve::base::limitThreadMemoryPools();
  QApplication application(argc, argv);
  const bool withStatistics = argc != 4 || QString(argv[1]) != "--without-statistics";
  if (argc != 3 && withStatistics) {
    std::fprintf(stderr, "usage: logsieve-gui-timed-run [--without-statistics] SETTINGS SOURCE\n");
    return 2;
  }
  const char* profilePath = argv[argc - 2];
  const char* source = argv[argc - 1];
  // The program's own settings file: the profile, with the source as the saved source.
  const QString settings = QString(profilePath) + ".desktop.ini";
  QFile::remove(settings);
  QFile profile(profilePath);
  QFile desktopSettings(settings);
  if (!profile.open(QIODevice::ReadOnly) || !desktopSettings.open(QIODevice::WriteOnly)) return 2;
  desktopSettings.write(QByteArray("[General]\nFile Name=") + source + "\n" + profile.readAll());
  desktopSettings.close();

  AnsweringPrompter prompter;
  ui::Desktop desktop({{LOGSIEVE_BENCH_DATA_FOLDER}, settings.toStdString()}, prompter, '.');
  if (!desktop.reportMissingLists()) return 2;
  ui::MainWindow& window = desktop.mainWindow();
  QElapsedTimer clock;
  clock.start();
  const bench::ProcessCpu analysisCpuStart = bench::processCpu();
  window.show();
  // The settings load with the analysis of the source.
  while (window.busy() || window.findChild<QLineEdit*>("Edit1")->text().isEmpty())
    QApplication::processEvents(QEventLoop::WaitForMoreEvents, 50);
  const qint64 analysisTime = clock.elapsed();
  const double analysisCpu = bench::processCpu().total() - analysisCpuStart.total();

  QWidget* statistics = desktop.windows().statistics;
  if (withStatistics) {
    window.findChild<QPushButton*>("Button9")->click();
    while (!statistics->isVisible()) QApplication::processEvents(QEventLoop::WaitForMoreEvents, 50);
    const QString page = qEnvironmentVariable("LOGSIEVE_STATISTICS_PAGE");
    auto* pages = statistics->findChild<QTabWidget*>("pages");
    for (int tab = 0; tab < pages->count() && !page.isEmpty(); ++tab) {
      if (pages->tabText(tab) == page) pages->setCurrentIndex(tab);
    }
  }
  QApplication::processEvents();

  auto* progress = window.findChild<QProgressBar*>("ProgressBar1");
  GapWatch paints(clock, *progress);
  GapWatch statisticsPaints(clock, *progress);
  const auto watchPaints = [](QWidget* watched, GapWatch& watch) {
    watched->installEventFilter(&watch);
    for (QWidget* child : watched->findChildren<QWidget*>()) child->installEventFilter(&watch);
  };
  watchPaints(&window, paints);
  watchPaints(statistics, statisticsPaints);
  auto* go = window.findChild<QPushButton*>("Button4");
  auto* stop = window.findChild<QPushButton*>("Button7");

  // A timer due every few milliseconds fires only when the window's events run: the longest time
  // between two firings is the longest the window could not have repainted, even where nothing
  // in it changed.
  GapWatch rounds(clock, *progress);
  QTimer tick;
  QObject::connect(&tick, &QTimer::timeout, &rounds, &GapWatch::mark);
  tick.start(5);

  const qint64 runStart = clock.elapsed();
  const bench::ProcessCpu runCpuStart = bench::processCpu();
  rounds.start();
  paints.start();
  statisticsPaints.start();
  go->click();
  const qint64 runTime = clock.elapsed() - runStart;
  const double runCpu = bench::processCpu().total() - runCpuStart.total();
  const qint64 longestWithoutPaint = paints.stop();
  const qint64 longestWithoutEvents = rounds.stop();
  const qint64 statisticsLongest = statisticsPaints.stop();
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

  std::printf("analysis %.3f\nanalysis-cpu %.3f\nrun-cpu %.3f\n",
              static_cast<double>(analysisTime) / 1000.0, analysisCpu, runCpu);
  std::printf("statistics-repaints %d\nstatistics-longest-without-repaint-ms %lld\n",
              statisticsPaints.moments(), static_cast<long long>(statisticsLongest));
  std::printf(
      "run %.3f\nfound %s\nlongest-without-events-ms %lld\nlongest-without-repaint-ms %lld\n",
      static_cast<double>(runTime) / 1000.0, qPrintable(found),
      static_cast<long long>(longestWithoutEvents), static_cast<long long>(longestWithoutPaint));
  for (const QString& gap : rounds.longGaps()) std::printf("gap %s\n", qPrintable(gap));
  for (const QString& gap : paints.longGaps()) std::printf("repaint-gap %s\n", qPrintable(gap));
  for (const QString& gap : statisticsPaints.longGaps())
    std::printf("statistics-gap %s\n", qPrintable(gap));
  if (stopClicked < 0) {
    std::printf("stop-ms none (the progress never passed 30 %%)\n");
  } else {
    std::printf("stop-ms %lld\n", static_cast<long long>(secondEnd - stopClicked));
  }
  QFile::remove(settings);
  return 0;
}
