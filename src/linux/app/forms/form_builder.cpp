/*
 * Builds a Qt window from a FormDescription. It sets the window's frame, font, fixed size and
 * place, then creates each described widget in order, under the window or under a widget made
 * earlier. After that it chains the tab order and installs the default and cancel keys. Design
 * pixels go through ScaleToScreen at the screen's pixels per inch. Widgets are kept by name in
 * made_, so a parent must be described before its children; the default and cancel buttons are
 * looked up there only once every widget exists.
 */
#include "form_builder.h"

#include <QComboBox>
#include <QGuiApplication>
#include <QIcon>
#include <QLabel>
#include <QPushButton>
#include <QScreen>
#include <algorithm>
#include <map>
#include <vector>

#include "artwork.h"
#include "default_keys.h"
#include "form_fonts.h"
#include "form_label.h"
#include "form_lines.h"
#include "form_metrics.h"
#include "form_spin_edit.h"
#include "indicator_buttons.h"
#include "rounded_group_box.h"
#include "screen_colors.h"

namespace kelvado::qt {
namespace {

// The side of a check box's or option button's mark at 96 pixels per inch.
constexpr int kIndicatorSize = 13;
// The side, in design pixels before scaling, given to a picture whose icon reports no sizes.
constexpr int kDefaultPictureSize = 32;

// A caption's CR LF pairs become single newlines, the break Qt shows.
QString Caption(const std::string& text) {
  return QString::fromStdString(text).replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
}

// A tool window gets only a title and a close box. Any other border also gets the system menu and
// the minimise and maximise buttons. It keeps the Dialog type when the widget already is a dialog;
// otherwise it becomes a plain window.
Qt::WindowFlags FrameFlags(BorderStyle border, Qt::WindowType windowType) {
  const Qt::WindowFlags common =
      Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint;
  if (border == BorderStyle::ToolWindow) return Qt::Tool | common;
  const Qt::WindowType type = windowType == Qt::Dialog ? Qt::Dialog : Qt::Window;
  return type | common | Qt::WindowSystemMenuHint | Qt::WindowMinimizeButtonHint |
         Qt::WindowMaximizeButtonHint;
}

// Widgets that take focus by tab and click get both. Click-only widgets and those that follow
// their selection get click alone, and Never gets no focus.
Qt::FocusPolicy FocusPolicyOf(FocusTaking taking) {
  switch (taking) {
    case FocusTaking::TabAndClick:
      return Qt::StrongFocus;
    case FocusTaking::Click:
    case FocusTaking::WhileSelected:
      return Qt::ClickFocus;
    case FocusTaking::Never:
      break;
  }
  return Qt::NoFocus;
}

class FormBuilder {
 public:
  FormBuilder(const FormDescription& form, QWidget& window, int ppi)
      : form_(form), window_(window), ppi_(ppi) {}

  void build() {
    buildWindow();
    // Creation follows the description's order; made_.at throws std::out_of_range for a parent
    // named before it has been made.
    for (const WidgetDescription& widget : form_.widgets) made_[widget.name] = create(widget);
    orderTabs();
    // button() gives null for an empty or unknown name, or for a widget that is not a button.
    InstallDefaultKeys(window_, button(form_.defaultButton), button(form_.cancelButton));
  }

 private:
  int scaled(int designPixels) const { return ScaleToScreen(designPixels, ppi_); }

  void buildWindow() {
    window_.setObjectName(QString::fromStdString(form_.name));
    window_.setWindowTitle(QString::fromStdString(form_.caption));
    window_.setWindowFlags(FrameFlags(form_.border, window_.windowType()));
    window_.setFont(DescribedFont(form_.font, ppi_));
    // The client area is scaled and fixed. For example, at 192 ppi, twice the design 96, a 400 by
    // 300 area becomes 800 by 600.
    window_.setFixedSize(scaled(form_.clientWidth), scaled(form_.clientHeight));
    window_.setAutoFillBackground(true);
    // Centring uses the primary screen's full geometry, and without a screen the window is not
    // moved. Left and top are otherwise taken as given, unscaled.
    if (form_.screenCentre) {
      const QScreen* screen = QGuiApplication::primaryScreen();
      if (screen) window_.move(screen->geometry().center() - window_.rect().center());
    } else {
      window_.move(form_.left, form_.top);
    }
  }

  QWidget* create(const WidgetDescription& described) {
    // An empty parent name puts the widget straight on the window.
    QWidget* parent = described.parent.empty() ? &window_ : made_.at(described.parent);
    QWidget* widget = newWidget(described, parent);
    widget->setObjectName(QString::fromStdString(described.name));
    if (!described.font.face.empty()) widget->setFont(DescribedFont(described.font, ppi_));
    // Any text colour other than the default Rgb recolours all three text roles, so labels,
    // buttons and edits alike show it.
    if (described.textColor != Rgb{}) {
      QPalette colors = widget->palette();
      for (QPalette::ColorRole role : {QPalette::WindowText, QPalette::ButtonText, QPalette::Text})
        colors.setColor(role, ToQColor(described.textColor));
      widget->setPalette(colors);
    }
    if (!described.hint.empty()) widget->setToolTip(QString::fromStdString(described.hint));
    const FocusTaking taking = FocusTakingOf(described);
    // An option button's policy follows its selection (FormOptionButton::setSelected).
    if (taking != FocusTaking::WhileSelected) widget->setFocusPolicy(FocusPolicyOf(taking));
    place(*widget, described);
    return widget;
  }

  // A place with neither width nor height only positions the widget and lets it take its own size
  // hint; any other place sets the scaled rectangle exactly.
  void place(QWidget& widget, const WidgetDescription& described) const {
    const WindowRect place = ScaledPlace(described, ppi_);
    if (place.right == place.left && place.bottom == place.top) {
      widget.move(place.left, place.top);
      widget.adjustSize();
      return;
    }
    widget.setGeometry(place.left, place.top, place.right - place.left, place.bottom - place.top);
  }

  QWidget* newWidget(const WidgetDescription& described, QWidget* parent) const {
    const QString caption = Caption(described.caption);
    switch (described.kind) {
      case WidgetKind::GroupBox:
        return new RoundedGroupBox(caption, scaled(kGroupCornerRadius), parent);
      case WidgetKind::CheckBox:
        return new FormCheckBox(caption, described.flat, scaled(kIndicatorSize), parent);
      case WidgetKind::OptionButton:
        return new FormOptionButton(caption, scaled(kIndicatorSize), parent);
      case WidgetKind::ComboBox:
        return newComboBox(described, parent);
      case WidgetKind::SpinEdit:
        return new FormSpinEdit(parent);
      case WidgetKind::Label:
        return newLabel(described, caption, parent);
      case WidgetKind::RuledLine:
        return NewRuledLine(parent);
      case WidgetKind::Button:
        return new QPushButton(caption, parent);
      case WidgetKind::Image:
        return newPicture(described, parent);
      case WidgetKind::Bevel:
        return new BevelLine(parent);
    }
    // Reached only for a kind the switch does not list; create() still gets a widget to name and
    // place.
    return new QWidget(parent);
  }

  // Every combo box is made editable, which gives it the line edit that BindComboBox connects to.
  static QWidget* newComboBox(const WidgetDescription& described, QWidget* parent) {
    auto* box = new QComboBox(parent);
    box->setEditable(true);
    // The operator's text stays as typed: no completion, no new list items.
    box->setCompleter(nullptr);
    box->setInsertPolicy(QComboBox::NoInsert);
    for (const std::string& item : described.items) box->addItem(QString::fromStdString(item));
    box->setMaxVisibleItems(described.dropDownCount);
    box->setFrame(!described.flat);
    return box;
  }

  static QWidget* newLabel(const WidgetDescription& described, const QString& caption,
                           QWidget* parent) {
    // The flag is true exactly when the label was described with zero width and height, the case
    // in which place() lets it size itself.
    auto* label = new FormLabel(caption, described.width == 0 && described.height == 0, parent);
    label->setAlignment((described.centred ? Qt::AlignHCenter : Qt::AlignLeft) | Qt::AlignTop);
    label->setWordWrap(described.wordWrap);
    if (described.shadow) AddHighlightShadow(*label);
    return label;
  }

  // The icon's first reported size is the design size, or 32 by 32 when it reports none, as a
  // missing picture's empty icon does; the pixmap is then scaled to the screen.
  QWidget* newPicture(const WidgetDescription& described, QWidget* parent) const {
    auto* picture = new QLabel(parent);
    const QIcon icon = Picture(described.caption);
    const QList<QSize> sizes = icon.availableSizes();
    const QSize natural =
        sizes.isEmpty() ? QSize(kDefaultPictureSize, kDefaultPictureSize) : sizes.front();
    picture->setPixmap(icon.pixmap(QSize(scaled(natural.width()), scaled(natural.height()))));
    picture->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    return picture;
  }

  QAbstractButton* button(const std::string& name) const {
    const auto found = made_.find(name);
    return found == made_.end() ? nullptr : qobject_cast<QAbstractButton*>(found->second);
  }

  // Group boxes are left out, and each adjacent pair of the remaining widgets is linked in
  // TabOrder's order.
  void orderTabs() const {
    std::vector<QWidget*> chain;
    for (const WidgetDescription* widget : TabOrder(form_)) {
      if (widget->kind != WidgetKind::GroupBox) chain.push_back(made_.at(widget->name));
    }
    for (size_t i = 1; i < chain.size(); ++i) QWidget::setTabOrder(chain[i - 1], chain[i]);
    // The first tab stop has the focus when the window first shows.
    const auto first = std::find_if(chain.begin(), chain.end(), [](const QWidget* widget) {
      return (widget->focusPolicy() & Qt::TabFocus) != 0;
    });
    if (first != chain.end()) (*first)->setFocus();
  }

  const FormDescription& form_;
  QWidget& window_;
  int ppi_;
  // Every created widget under its described name; a later widget of the same name replaces the
  // earlier entry.
  std::map<std::string, QWidget*> made_;
};

}  // namespace

// The builder lives only for this call; the widgets it made stay, owned by `window` through Qt
// parenting.
void BuildForm(const FormDescription& form, QWidget& window, int ppi) {
  FormBuilder(form, window, ppi).build();
}

}  // namespace kelvado::qt
