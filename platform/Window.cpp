#include "platform/Window.h"

#include <QApplication>
#include <QCoreApplication>
#include <algorithm>

#include "platform/Application.h"
#include "platform/ControlWidget.h"
#include "platform/Menu.h"
#include "platform/Timer.h"
#include "platform/WindowHost.h"

namespace platform {

namespace {

// A closed implicit instance waits here until Qt's deferred deletion reaches it, which
// happens only once control is back in the event loop that was running when it closed,
// so a handler of the window may close it and go on.
class Grave : public QObject {
 public:
  explicit Grave(std::unique_ptr<Window> w) : window(std::move(w)) {}
  std::unique_ptr<Window> window;
};

struct Registry {
  std::map<std::string, WindowFactory> factories;
  std::map<std::string, std::unique_ptr<Window>> live;
  std::vector<Window*> all;  // every Window object, the most recently activated first
  std::vector<QPointer<Grave>> graves;
  bool teardownRegistered = false;
};

// Never destroyed: windows must be gone before QApplication is, and the post routine
// below sees to that; static destruction comes too late for widgets.
Registry& R() {
  static Registry* registry = new Registry;
  return *registry;
}

void DestroyAllWindows() {
  Registry& r = R();
  for (auto& grave : r.graves) delete grave.data();
  r.graves.clear();
  while (!r.live.empty()) {
    auto node = r.live.extract(r.live.begin());
    node.mapped().reset();
  }
}

}  // namespace

void NoteActivated(Window* w) {
  auto& all = R().all;
  auto it = std::find(all.begin(), all.end(), w);
  if (it == all.end()) return;
  std::rotate(all.begin(), it, it + 1);
}

void MenuBarChanged(MenuBar* bar) {
  for (Window* w : R().all)
    if (w->MenuBar() == bar) w->SetMenuBar(bar);
}

void ForgetMenuBar(MenuItem* bar) {
  if (Application* app = TheApplication())
    if (static_cast<MenuItem*>(app->MenuBar()) == bar) app->SetMenuBar(nullptr);
  for (Window* w : R().all)
    if (static_cast<MenuItem*>(w->MenuBar()) == bar) w->SetMenuBar(nullptr);
}

void DestroyWindows() {
  DestroyAllWindows();
}

Window::Window() {
  assert(QApplication::instance() && "create the QApplication (Initialize) before any window");
  Registry& r = R();
  if (!r.teardownRegistered) {
    r.teardownRegistered = true;
    qAddPostRoutine(&DestroyAllWindows);
  }
  host_ = std::make_unique<WindowHost>(*this);
  r.all.push_back(this);
}

Window::~Window() {
  auto& all = R().all;
  all.erase(std::remove(all.begin(), all.end(), this), all.end());
  host_->Detach();
  host_->hide();
  controls_.clear();
  byName_.clear();
  host_.reset();
}

void Window::Constructor() {
  if (Application* app = TheApplication()) app->RaiseOpenOnce();
  Layout();
  CreateControls();
  AddMenuHandlers(*this);
  Event_Open();
  if (!closed_ && host_->Design().Visible) Show();
}

void Window::ApplyDesign(const WindowDesign& d) {
  host_->ApplyDesign(d);
}

void Window::Show() {
  if (closed_) return;
  host_->BringForward();
}

void Window::Close() {
  if (closed_) return;
  closed_ = true;
  // Nothing of a closed window may run again, even before it is destroyed.
  for (auto& control : controls_)
    if (auto* timer = dynamic_cast<Timer*>(control.get())) timer->SetMode(0);
  host_->hide();
  Registry& r = R();
  auto it = r.live.find(className_);
  if (it != r.live.end() && it->second.get() == this) {
    auto* grave = new Grave(std::move(it->second));
    r.live.erase(it);
    r.graves.emplace_back(grave);
    grave->deleteLater();
  }
}

std::string Window::Title() const {
  return ToStdString(host_->windowTitle());
}
void Window::SetTitle(const std::string& title) {
  host_->setWindowTitle(ToQString(title));
}

void Window::SetMenuBar(platform::MenuBar* bar) {
  menuBar_ = bar;
  host_->ShowMenuBar(bar);
}

Control* Window::FindControl(const std::string& name) const {
  auto it = byName_.find(name);
  return it == byName_.end() ? nullptr : it->second;
}

void Window::AdoptControl(const std::string& name, std::unique_ptr<Control> control) {
  assert(!byName_.count(name) && "control names are unique in a window");
  Control* c = control.get();
  c->name_ = name;
  c->window_ = this;
  controls_.push_back(std::move(control));
  byName_[name] = c;
  c->Attach();
}

void Window::_AddMenuHandler(const std::string& itemName, std::function<bool()> handler) {
  menuHandlers_[itemName] = std::move(handler);
}

bool Window::HandleMenuItem(const std::string& itemName) {
  auto it = menuHandlers_.find(itemName);
  if (it == menuHandlers_.end() || !it->second) return false;
  auto handler = it->second;  // the handler may replace its own entry
  return handler();
}

QWidget* Window::HostWidget() const {
  return host_.get();
}
QWidget* Window::ContentWidget() const {
  return host_->Content();
}

void RegisterWindowClass(const std::string& className, WindowFactory factory) {
  R().factories[className] = std::move(factory);
}

Window* LiveWindow(const std::string& className) {
  Registry& r = R();
  auto it = r.live.find(className);
  return it == r.live.end() ? nullptr : it->second.get();
}

Window& ImplicitInstance(const std::string& className) {
  if (Window* w = LiveWindow(className)) return *w;
  Registry& r = R();
  auto f = r.factories.find(className);
  assert(f != r.factories.end() && "unknown window class: RegisterWindowClass it first");
  std::unique_ptr<Window> made = f->second();
  made->className_ = className;
  Window& ref = *made;
  // Live before it is built, so its own Open finds it through its accessor.
  r.live[className] = std::move(made);
  ref.Constructor();
  return ref;
}

Window* FrontWindow() {
  Registry& r = R();
  QWidget* active = QApplication::activeWindow();
  for (Window* w : r.all)
    if (!w->IsClosed() && active && w->HostWidget() == active) return w;
  for (Window* w : r.all)
    if (!w->IsClosed() && w->HostWidget()->isVisible()) return w;
  return nullptr;
}

}  // namespace platform
