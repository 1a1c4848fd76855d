// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/setting_controls.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QFocusEvent>
#include <QFontDatabase>
#include <QLineEdit>
#include <QLocale>
#include <QProxyStyle>
#include <QRadioButton>
#include <QScrollBar>
#include <QSignalBlocker>
#include <QSpinBox>
#include <QStyleFactory>
#include <algorithm>

#include "ui/display_text.h"
#include "ui/option_pair.h"
#include "ui/text_boxes.h"

namespace logsieve::ui {
namespace {

using filter::Criterion;
using filter::SettingRow;

// Entries a field list shows before it has to scroll.
constexpr int kVisibleFields = 20;

// Some styles open the list of a box that cannot be typed into over the whole screen, whatever
// the number of entries to show; as a plain list it keeps to that number.
class ListPopupStyle : public QProxyStyle {
 public:
  // Wraps a new style of the same name as the application's. QProxyStyle takes ownership of its
  // base, so it must not be given the application's own style object.
  ListPopupStyle() : QProxyStyle(QStyleFactory::create(QApplication::style()->name())) {}
  int styleHint(StyleHint hint, const QStyleOption* option, const QWidget* widget,
                QStyleHintReturn* returned) const override {
    if (hint == QStyle::SH_ComboBox_Popup) return 0;
    return QProxyStyle::styleHint(hint, option, widget, returned);
  }
};

// Long field names (APP_N1MM_...) are shown whole: the list as wide as its widest name, each
// name, and the box, with the whole name as tool tip.
void showWholeNames(QComboBox* box) {
  int widest = 0;
  for (int index = 0; index < box->count(); ++index) {
    const QString name = box->itemText(index);
    box->setItemData(index, name, Qt::ToolTipRole);
    widest = std::max(widest, box->view()->fontMetrics().horizontalAdvance(name));
  }
  // Four average characters of margin and the width of the scroll bar, so that neither covers the
  // end of the widest name.
  const int margins = 4 * box->view()->fontMetrics().averageCharWidth();
  box->view()->setMinimumWidth(widest + margins +
                               box->view()->verticalScrollBar()->sizeHint().width());
}

// The short date form of the locale, with four-digit years: a two-digit year cannot be typed
// into a date picker without being taken for the 1900s.
QString pickerFormat() {
  QString format = QLocale().dateFormat(QLocale::ShortFormat);
  // "d/M/yy" becomes "d/M/yyyy". A format with "yyyy" is left alone, since replacing each "yy" in
  // it would double the year to eight letters.
  if (!format.contains("yyyy")) format.replace("yy", "yyyy");
  return format;
}

// Characters 0 to 32 off both ends.
QString trimmed(const QString& text) {
  // QString::trimmed would not do: it also takes off Unicode spaces such as the no-break space,
  // and leaves control characters that are not white space. A text of blanks alone ends up empty,
  // as the two ends meet.
  qsizetype start = 0;
  qsizetype end = text.size();
  while (start < end && text.at(start).unicode() <= ' ') ++start;
  while (end > start && text.at(end - 1).unicode() <= ' ') --end;
  return text.mid(start, end - start);
}

// The entry a box has chosen: its current entry while it shows that entry's text; in a box
// that can be typed into, otherwise the entry whose text was typed, or none.
int chosenIndex(const QComboBox* box) {
  // In a box that can be typed into, the current index may lag behind the text. With "MODE"
  // current and "BAND" typed, the answer is the row of "BAND"; "BAN" or "band" gives -1. Where two
  // entries have the same text, the current one wins over the first.
  const int current = box->currentIndex();
  if (!box->isEditable()) return current;
  const QString shown = box->currentText();
  if (current >= 0 && box->itemText(current) == shown) return current;
  return box->findText(shown, Qt::MatchExactly | Qt::MatchCaseSensitive);
}

void fillBox(QComboBox* box, const std::vector<std::string>& entries) {
  // Qt makes the first entry added to an empty box current, so callers reset the index after
  // filling.
  box->clear();
  for (const std::string& entry : entries) box->addItem(displayText(entry));
}

// Shows `position` as the choice, unless the box already shows it (typed text stays).
void showChoice(QComboBox* box, int position) {
  if (chosenIndex(box) == position) return;
  box->setCurrentIndex(position);
  // Typed text can match an entry while the index is -1 already. Setting -1 again then changes
  // nothing, so the text has to be emptied separately.
  if (position < 0 && box->isEditable()) box->setEditText(QString());
}

QComboBox* choiceBox(const SettingRow& row, bool editable, QWidget* parent) {
  auto* box = new QComboBox(parent);
  box->setObjectName(QString::fromUtf8(row.control.data(), row.control.size()));
  if (editable) {
    // Typing chooses an entry; it adds none.
    box->setEditable(true);
    box->setInsertPolicy(QComboBox::NoInsert);
  }
  return box;
}

QString captionOf(const SettingRow& row) {
  // The length is passed along, so the caption need not end in a null character.
  return QString::fromUtf8(row.caption.data(), static_cast<qsizetype>(row.caption.size()));
}

QString nameOf(const SettingRow& row) {
  return QString::fromUtf8(row.control.data(), static_cast<qsizetype>(row.control.size()));
}

}  // namespace

// Only keeps the model; it does not subscribe to changes. The owner has to forward each one to
// show().
SettingControls::SettingControls(settings::SettingsModel& model, QObject* parent)
    : QObject(parent), m_model(model) {}

// Registers how a control is brought up to date, and does so at once, so a new control starts out
// with the stored value.
void SettingControls::onShow(Criterion criterion, std::function<void()> show) {
  m_showers.push_back({criterion, false, std::move(show)});
  m_showers.back().show();
}

// A Group change reaches the controls of its criterion, a FieldBoxes change only the field boxes,
// and Everything reaches all. Other topics, such as RecentLogs, refresh nothing here.
void SettingControls::show(const settings::Change& change) {
  for (const Shower& shower : m_showers) {
    const bool shown =
        change.topic == settings::Topic::Everything ||
        (change.topic == settings::Topic::Group && shower.criterion == change.criterion) ||
        (change.topic == settings::Topic::FieldBoxes && shower.fieldBox);
    if (shown) shower.show();
  }
}

// The same two-way pattern serves text, number and date: the row of the bound member gives the
// object name, the user's change goes to the model, and the shower brings the stored value back
// with signals blocked, so it is not taken for a new change. The handlers hold the row by
// reference, so it has to outlive the control.
QCheckBox* SettingControls::flag(const filter::Binding& member, QWidget* parent) {
  const SettingRow& row = filter::rowOf(member);
  auto* box = new QCheckBox(captionOf(row), parent);
  box->setObjectName(nameOf(row));
  connect(box, &QCheckBox::toggled, this, [this, &row](bool on) { m_model.setFlag(row, on); });
  onShow(row.criterion, [this, box, &row] {
    const QSignalBlocker block(box);
    box->setChecked(filter::boundValue<bool>(row.member, m_model.stored()));
  });
  return box;
}

QLineEdit* SettingControls::text(const filter::Binding& member, TextKind kind, QWidget* parent) {
  const SettingRow& row = filter::rowOf(member);
  QLineEdit* edit = kind == TextKind::Call       ? new CallEdit(parent)
                    : kind == TextKind::Capitals ? new CapitalsEdit(parent)
                                                 : new QLineEdit(parent);
  edit->setObjectName(nameOf(row));
  if (kind == TextKind::Capitals) edit->installEventFilter(this);
  // textChanged also fires for setText, unlike textEdited; that is how the text trimmed in
  // eventFilter reaches the model.
  connect(edit, &QLineEdit::textChanged, this, [this, &row, kind](const QString& text) {
    m_model.setText(row, kind == TextKind::Path ? pathBytes(text) : typedBytes(text));
  });
  onShow(row.criterion, [this, edit, &row, kind] {
    QString text = displayText(filter::boundValue<std::string>(row.member, m_model.stored()));
    if (kind == TextKind::Capitals || kind == TextKind::Call) text = capitals(text);
    // setText moves the cursor to the end. Without this test, a change coming back from the model
    // while the user types in the middle of a word would throw the cursor there.
    if (edit->text() == text) return;
    const QSignalBlocker block(edit);
    edit->setText(text);
  });
  return edit;
}

// Trimmed when the focus moves on inside the window, not when another window is activated; the
// text set so counts as changed, as if typed.
bool SettingControls::eventFilter(QObject* watched, QEvent* event) {
  if (event->type() == QEvent::FocusOut) {
    const Qt::FocusReason reason = static_cast<QFocusEvent*>(event)->reason();
    auto* edit = qobject_cast<QLineEdit*>(watched);
    // A context menu takes the focus with the popup reason, so opening one does not alter the text
    // either.
    if (edit != nullptr && reason != Qt::ActiveWindowFocusReason &&
        reason != Qt::PopupFocusReason) {
      const QString text = trimmed(edit->text());
      if (text != edit->text()) edit->setText(text);
    }
  }
  // The event goes on to the box, which still has to handle the loss of focus itself.
  return QObject::eventFilter(watched, event);
}

QSpinBox* SettingControls::number(const filter::Binding& member, QWidget* parent, bool arrowsOnly) {
  const SettingRow& row = filter::rowOf(member);
  auto* spin = new QSpinBox(parent);
  spin->setObjectName(nameOf(row));
  // Set before the signal is connected: with a minimum of 1 the initial 0 is raised to 1, and that
  // must not reach the model in place of the stored number.
  spin->setRange(row.minimum, row.maximum);
  // QSpinBox does not give public access to its line edit, so it is looked up as a child.
  // Read-only, it refuses typing while the arrows still work.
  if (auto* text = spin->findChild<QLineEdit*>(); text != nullptr && arrowsOnly)
    text->setReadOnly(true);
  connect(spin, &QSpinBox::valueChanged, this,
          [this, &row](int value) { m_model.setNumber(row, value); });
  onShow(row.criterion, [this, spin, &row] {
    const QSignalBlocker block(spin);
    spin->setValue(filter::boundValue<int>(row.member, m_model.stored()));
  });
  return spin;
}

QDateEdit* SettingControls::date(const filter::Binding& member, QWidget* parent) {
  const SettingRow& row = filter::rowOf(member);
  // Today is only the starting point. QDateEdit ignores an invalid date, so a stored date that is
  // none leaves the picker as it was.
  auto* picker = new QDateEdit(QDate::currentDate(), parent);
  picker->setObjectName(nameOf(row));
  picker->setCalendarPopup(true);
  picker->setDisplayFormat(pickerFormat());
  connect(picker, &QDateEdit::dateChanged, this, [this, &row](QDate date) {
    m_model.setDate(row, {date.year(), date.month(), date.day()});
  });
  onShow(row.criterion, [this, picker, &row] {
    const filter::CalendarDate date =
        filter::boundValue<filter::CalendarDate>(row.member, m_model.stored());
    const QSignalBlocker block(picker);
    picker->setDate(QDate(date.year, date.month, date.day));
  });
  return picker;
}

QComboBox* SettingControls::fieldBox(const filter::Binding& member, QWidget* parent) {
  const SettingRow& row = filter::rowOf(member);
  // The user field box is a pick list; the others can be typed into.
  QComboBox* box = choiceBox(row, row.list != filter::ListName::UserFieldBox, parent);
  box->setMaxVisibleItems(kVisibleFields);
  if (!box->isEditable()) {
    auto* style = new ListPopupStyle;
    // setStyle does not take ownership; as a child of the box the style is deleted with it.
    style->setParent(box);
    box->setStyle(style);
  }
  const auto showTip = [box] { box->setToolTip(box->currentText()); };
  connect(box, &QComboBox::currentTextChanged, this, showTip);
  // Asks the model at each call instead of keeping a list, so the handlers see the field names as
  // they are now.
  const auto entries = [this, &row]() -> const std::vector<std::string>& {
    const settings::FieldBoxes& boxes = m_model.fieldBoxes();
    return row.list == filter::ListName::UserFieldBox     ? boxes.user
           : row.list == filter::ListName::UniqueFieldBox ? boxes.unique
                                                          : boxes.file;
  };
  // Turns the state of the box into a field name, the empty one when nothing is chosen. The index
  // is applied to the model's list, so the box must hold the same entries in the same order; the
  // shower below sees to that.
  const auto take = [this, box, &row, entries](bool byUser) {
    const int index = chosenIndex(box);
    const auto& names = entries();
    m_model.chooseField(row, index < 0 ? std::string() : names[static_cast<std::size_t>(index)],
                        byUser);
  };
  connect(box, &QComboBox::currentIndexChanged, this, [take] { take(false); });
  if (box->isEditable()) connect(box, &QComboBox::editTextChanged, this, [take] { take(false); });
  // Qt emits activated only when the user picks an entry, even the one already current, so this
  // alone counts as the user's choice.
  connect(box, &QComboBox::activated, this, [take] { take(true); });
  std::vector<std::string> shown;
  // Registered directly, since onShow marks its showers as not belonging to a field box. The
  // lambda is mutable because it keeps its own copy of the names last filled in, and it refills
  // the box only when they differ.
  m_showers.push_back({row.criterion, true, [this, box, &row, entries, shown, showTip]() mutable {
                         const QSignalBlocker block(box);
                         if (shown != entries()) {
                           shown = entries();
                           fillBox(box, shown);
                           showWholeNames(box);
                           // Undoes the choice of the first entry that filling made, so only the
                           // stored name decides what is shown.
                           box->setCurrentIndex(-1);
                         }
                         const std::string& chosen =
                             filter::boundValue<std::string>(row.member, m_model.stored());
                         showChoice(box, lists::indexOfName(shown, chosen));
                         // With signals blocked, currentTextChanged does not arrive, so the tool
                         // tip is set here.
                         showTip();
                       }});
  m_showers.back().show();
  return box;
}

QComboBox* SettingControls::countryBox(QWidget* parent) {
  const SettingRow& row = filter::rowOf(&filter::FilterSettings::countryNumber);
  QComboBox* box = choiceBox(row, true, parent);
  box->lineEdit()->setPlaceholderText("Select Country");
  box->setAccessibleName("Country");
  box->setFont(QFontDatabase::systemFont(QFontDatabase::FixedFont));
  // The width comes from the 24 characters below, not from the longest country, which could
  // stretch the window.
  box->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
  box->setMinimumContentsLength(24);
  // A country picked or typed ticks the country filter; one shown by the program does not.
  const auto take = [this, box](bool byUser) {
    // The index counts in the order now on show, so the number is looked up in that same list.
    const int index = chosenIndex(box);
    const auto& shown = m_model.filter().shownCountries(m_model.lists());
    m_model.chooseCountry(
        index < 0 ? std::string()
                  : std::string(lists::countryNumber(shown[static_cast<std::size_t>(index)])),
        byUser);
  };
  connect(box, &QComboBox::currentIndexChanged, this, [take] { take(false); });
  connect(box, &QComboBox::editTextChanged, this, [take] { take(false); });
  connect(box, &QComboBox::activated, this, [take] { take(true); });
  // textEdited fires for typing but not for text set by the program, which makes it the
  // counterpart of activated; editTextChanged alone could not tell the two apart.
  connect(box->lineEdit(), &QLineEdit::textEdited, this, [take] { take(true); });
  // Remembers which list filled the box last, by address and not by content. This relies on
  // shownCountries returning a lasting list for each order. Null at first, so the first run fills
  // the box.
  const std::vector<std::string>* order = nullptr;
  onShow(row.criterion, [this, box, order]() mutable {
    const filter::FilterSettings& settings = m_model.filter();
    const std::vector<std::string>& shown = settings.shownCountries(m_model.lists());
    const QSignalBlocker block(box);
    if (order != &shown) {
      // The other order: the chosen country stays chosen, at its place there; typed text stays.
      const QString typed = box->currentText();
      order = &shown;
      fillBox(box, shown);
      box->setCurrentIndex(-1);
      // Comes after the reset, because setting the index to -1 empties the line edit.
      box->setEditText(typed);
    }
    showChoice(box, settings.shownCountryPosition(m_model.lists()));
  });
  return box;
}

QRadioButton* SettingControls::countryOrder(bool alphabetical, QWidget* parent) {
  const SettingRow& row = filter::rowOf(alphabetical ? &filter::FilterSettings::alphabeticalOrder
                                                     : &filter::FilterSettings::adifOrder);
  auto* option = new QRadioButton(captionOf(row), parent);
  option->setObjectName(nameOf(row));
  // Switching one option on switches its partner off, and both report it. Only the one going on
  // calls the model, so a click counts once.
  connect(option, &QRadioButton::toggled, this, [this, alphabetical](bool on) {
    if (on) m_model.chooseCountryOrder(alphabetical);
  });
  onShow(row.criterion, [this, option, &row] {
    showOption(option, filter::boundValue<bool>(row.member, m_model.stored()));
  });
  return option;
}

QRadioButton* SettingControls::separator(char separator, QWidget* parent) {
  auto* option = new QRadioButton(separator == ',' ? "comma" : "semicolon", parent);
  option->setObjectName(separator == ',' ? "RadioButton5" : "RadioButton6");
  connect(option, &QRadioButton::toggled, this, [this, separator](bool on) {
    if (on) m_model.setCsvSeparator(separator);
  });
  // Belongs to no criterion: a change to a single criterion passes it by, while Everything
  // refreshes it.
  onShow(Criterion::None, [this, option, separator] {
    showOption(option, m_model.filter().csvSeparator == separator);
  });
  return option;
}

QRadioButton* SettingControls::qslLotwJoin(bool orJoined, QWidget* parent) {
  auto* option = new QRadioButton(parent);
  option->setObjectName(orJoined ? "RadioButton4" : "RadioButton3");
  // The button has no caption of its own, so this name is what a screen reader can announce.
  option->setAccessibleName(orJoined ? "OR" : "AND");
  // Here too only the button going on reports, so the one going off cannot undo the choice.
  connect(option, &QRadioButton::toggled, this, [this, orJoined](bool on) {
    if (on) m_model.setQslLotwOr(orJoined);
  });
  onShow(Criterion::None,
         [this, option, orJoined] { showOption(option, m_model.filter().qslLotwOr == orJoined); });
  return option;
}

}  // namespace logsieve::ui
