/*
 * Ties the menu model to Qt: an item wraps one QAction, and the first child appended gives it a
 * QMenu. A click or shortcut triggers the action, which leads to ChooseMenuItem; that refreshes
 * the enabled states, then offers the item's name to the front window and, if unhandled, to the
 * application. Opening a menu runs the same refresh, so what is shown and what can be chosen
 * follow the same rules.
 */
#include "platform/Menu.h"

#include <QAction>
#include <QMenu>
#include <QStringList>

#include "platform/Application.h"
#include "platform/ControlWidget.h"
#include "platform/Window.h"
#include "platform/WindowHost.h"

namespace platform {

namespace {

constexpr const char* kShortcutText = "tintamarShortcut";

void AutoEnable(MenuItem& item) {
  for (const auto& child : item.Children()) {
    if (child->AutoEnable) child->SetEnabled(true);
    AutoEnable(*child);
  }
}

}  // namespace

QKeySequence ShortcutKeys(const std::string& text) {
  if (text.empty()) return {};
  QStringList parts = QString::fromStdString(text).split('+', Qt::SkipEmptyParts);
  // Splitting drops empty parts, so a plus key has to be put back: "Cmd++" splits to "Cmd" alone,
  // regains "+", and ends as "Ctrl++".
  if (text.back() == '+') parts << QStringLiteral("+");
  if (parts.isEmpty()) return {};
  QString key = parts.takeLast();
  QStringList mods;
  bool command = parts.isEmpty();  // a bare key is a command-key shortcut
  for (const QString& p : parts) {
    QString m = p.trimmed().toLower();
    if (m == "cmd" || m == "command" || m == "ctrl" || m == "control")
      command = true;
    else if (m == "option" || m == "opt" || m == "alt")
      mods << QStringLiteral("Alt");
    else if (m == "shift")
      mods << QStringLiteral("Shift");
  }
  // Ctrl goes first whatever the order written: "Option+Cmd+s" becomes "Ctrl+Alt+S". "Shift+P"
  // names a modifier, so it gets no Ctrl.
  if (command) mods.prepend(QStringLiteral("Ctrl"));
  mods << key.trimmed().toUpper();
  return QKeySequence::fromString(mods.join('+'), QKeySequence::PortableText);
}

MenuItem* FindShortcutItem(const MenuItem& root, const QKeySequence& keys) {
  for (const auto& child : root.Children()) {
    // Without the empty check, an empty `keys` would match the first item that has no shortcut.
    if (!child->Action()->shortcut().isEmpty() && child->Action()->shortcut() == keys)
      return child.get();
    if (MenuItem* found = FindShortcutItem(*child, keys)) return found;
  }
  return nullptr;
}

void PrepareMenus() {
  Window* front = FrontWindow();
  Application* app = TheApplication();
  MenuBar* frontBar = front ? front->MenuBar() : nullptr;
  MenuBar* appBar = app ? app->MenuBar() : nullptr;
  // Auto-enabling must precede the handlers, or it would undo what they disable. The application's
  // handler runs last, so its setting wins over the window's.
  if (frontBar) AutoEnable(*frontBar);
  if (appBar && appBar != frontBar) AutoEnable(*appBar);
  if (front) RunHandler([front] { front->Event_EnableMenuItems(); });
  if (app) RunHandler([app] { app->Event_EnableMenuItems(); });
}

void ChooseMenuItem(MenuItem& item) {
  PrepareMenus();
  // Tested only after PrepareMenus, because a shortcut can arrive without the menu having been
  // opened and its handlers may just have disabled the item.
  if (!item.Enabled()) return;
  const std::string name = item.Name();
  RunHandler([&] {
    bool handled = false;
    if (Window* front = FrontWindow()) handled = front->HandleMenuItem(name);
    if (!handled)
      if (Application* app = TheApplication()) app->HandleMenuItem(name);
    // Runs whether or not a handler took the name, so the item must still exist after its handlers
    // return.
    item.Chosen();
  });
}

MenuItem::MenuItem() : action_(std::make_unique<QAction>()) {
  action_->setShortcutContext(Qt::ApplicationShortcut);
  action_->setMenuRole(QAction::NoRole);  // every item stays where it is appended
  QObject::connect(action_.get(), &QAction::triggered, [this] { ChooseMenuItem(*this); });
}

MenuItem::~MenuItem() {
  ForgetMenuBar(this);
  QMenu* menu = action_->menu<QMenu*>();
  // The children go first, so their actions leave the menu while it still exists. The menu has no
  // parent object, so it is deleted here.
  children_.clear();
  delete menu;
}

std::string MenuItem::Text() const {
  return ToStdString(action_->text());
}

void MenuItem::SetText(const std::string& text) {
  action_->setSeparator(text == "-");
  action_->setText(ToQString(text));
  if (QMenu* menu = action_->menu<QMenu*>()) menu->setTitle(action_->text());
}

std::string MenuItem::KeyboardShortcut() const {
  return action_->property(kShortcutText).toString().toStdString();
}

void MenuItem::SetKeyboardShortcut(const std::string& shortcut) {
  // Keeps the text as written, so the getter returns "Cmd+P" and not the translated "Ctrl+P".
  action_->setProperty(kShortcutText, QString::fromStdString(shortcut));
  action_->setShortcut(ShortcutKeys(shortcut));
}

bool MenuItem::Enabled() const {
  return action_->isEnabled();
}
void MenuItem::SetEnabled(bool enabled) {
  action_->setEnabled(enabled);
}

void MenuItem::Append(std::unique_ptr<MenuItem> child) {
  QMenu* menu = action_->menu<QMenu*>();
  if (!menu) {
    // Shared by every window's menu bar; owned here, since a QMenu cannot be the child of
    // an action.
    menu = new QMenu;
    menu->setTitle(action_->text());
    QObject::connect(menu, &QMenu::aboutToShow, [] { PrepareMenus(); });
    action_->setMenu(menu);
  }
  child->parent_ = this;
  menu->addAction(child->Action());
  children_.push_back(std::move(child));
  // Only an append directly to the bar is reported; one to a menu below it reaches the shared
  // QMenu by itself.
  if (auto* bar = dynamic_cast<MenuBar*>(this)) MenuBarChanged(bar);
}

MenuItem* MenuItem::Child(const std::string& name) const {
  for (const auto& child : children_) {
    if (child->Name() == name) return child.get();
    if (MenuItem* found = child->Child(name)) return found;
  }
  return nullptr;
}

void QuitMenuItem::Chosen() {
  RequestEventLoopEnd();
}

}  // namespace platform
