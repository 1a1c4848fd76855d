// SPDX-License-Identifier: GPL-3.0-or-later
#include "support/desktop_fixture.h"

#include <QCoreApplication>
#include <QTest>
#include <QTimer>

#include "support/pinned_clock.h"

namespace logsieve::testing {

// Builds and drives a complete desktop for tests, with scripted answers, a pinned clock and a file
// chooser that returns a preset path. Construction writes the settings and creates the desktop;
// start() then shows it and lets the queued settings load run. restart() replaces the desktop but
// keeps the folder, so the new one finds the settings file the old one left.
void dropSizeHintWarnings() {
  // The static makes the installation happen once. A second one would return this handler as its
  // own predecessor, and forwarding would recurse without end.
  static const QtMessageHandler previous = qInstallMessageHandler(
      [](QtMsgType type, const QMessageLogContext& context, const QString& text) {
        if (text.contains("propagateSizeHints")) return;
        previous(type, context, text);
      });
}

DesktopFixture::DesktopFixture(const std::string* settings, char decimalSeparator)
    : m_decimalSeparator(decimalSeparator) {
  dropSizeHintWarnings();
  if (settings != nullptr) dir.write("logsieve.ini", *settings);
  create();
}

DesktopFixture::~DesktopFixture() = default;

void DesktopFixture::create() {
  // Destroys the old desktop first; assignment alone would build the new one while the old still
  // existed.
  desktop.reset();
  desktop = std::make_unique<ui::Desktop>(ui::DesktopPlaces{{dataFolder()}, settingsPath()},
                                          prompter, m_decimalSeparator);
  state().clock = pinnedTime;
  // The path is read when the chooser is called, so chooseOnBrowse() also works after creation.
  window().setFileChooser([this](const QString&, const QString& folder) {
    ++browseAsked;
    browseFolder = folder;
    return QString::fromStdString(m_browsePath);
  });
}

void DesktopFixture::start() {
  window().show();
  window().activateWindow();
  // A test may close the window meanwhile.
  static_cast<void>(QTest::qWaitForWindowActive(&window()));
  // The settings load from a queued call after the first show.
  QCoreApplication::processEvents();
  // A second pass handles events that the first one posted.
  QCoreApplication::processEvents();
}

void DesktopFixture::restart(const std::string& startSource) {
  create();
  if (!startSource.empty()) window().setStartSource(startSource);
  start();
}

void DesktopFixture::chooseOnBrowse(const std::string& path) {
  m_browsePath = path;
}

// The action also runs inside a modal box's event loop, so it can be queued before a call that
// blocks.
void atNextEvents(std::function<void()> action) {
  QTimer::singleShot(0, std::move(action));
}

}  // namespace logsieve::testing
