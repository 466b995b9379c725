#include "frame/ChildForm.h"

#include "core/FailureTrap.h"
#include "core/ModCommon.h"
#include "frame/MdiHost.h"
#include "frame/ModTabManager.h"

#include <QAbstractButton>
#include <QCloseEvent>
#include <QKeyEvent>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenuBar>
#include <algorithm>

using FailureTrap::Skip;

namespace {

// The frame around a child window takes the keyboard focus itself when the window comes back from
// the minimised state (a record editor minimises every other window and closes again). Keys typed
// then would reach no control and none of the window's command keys: the focus goes on to the
// control that last had it, or to the window's first control that takes it.
class FrameFocus : public QObject {
public:
    FrameFocus(QMdiSubWindow* frame, QWidget* form)
        : QObject(form), m_watched(frame), m_frame(frame), m_form(form) {
        frame->installEventFilter(this);
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        // Compared as plain objects: the frame may be half destroyed when its last events come.
        if (watched == m_watched &&
            (event->type() == QEvent::FocusIn || event->type() == QEvent::WindowStateChange))
            Skip([&] { passOn(); });
        return false;
    }

private:
    static bool takes(QWidget* w) {
        return w && w->isVisible() && w->isEnabled() && (w->focusPolicy() & Qt::TabFocus);
    }
    void passOn() {
        if (!m_frame || !m_form || !m_frame->hasFocus() || m_frame->isMinimized()) return;
        QWidget* target = m_form->focusWidget();
        if (!takes(target) || !m_form->isAncestorOf(target)) {
            target = nullptr;
            for (QWidget* w = m_form->nextInFocusChain(); w && w != m_form; w = w->nextInFocusChain())
                if (m_form->isAncestorOf(w) && takes(w)) {
                    target = w;
                    break;
                }
        }
        if (target) target->setFocus(Qt::OtherFocusReason);
    }

    const QObject* m_watched;
    QPointer<QMdiSubWindow> m_frame;
    QPointer<QWidget> m_form;
};

} // namespace

ChildForm::ChildForm(const QString& name, const QString& caption, QWidget* parent) : QWidget(parent) {
    setObjectName(name);
    setWindowTitle(caption);
    // The mouse-move hook fires without a button held, as it did on the classic forms.
    setMouseTracking(true);
}

ChildForm::~ChildForm() = default;

QList<ChildForm*> ChildForm::loadedForms() {
    QList<ChildForm*> forms;
    for (QMdiSubWindow* frame : ModTabManager::ChildFrames()) {
        auto* form = qobject_cast<ChildForm*>(frame->widget());
        if (form && !form->isUnloading()) forms << form;
    }
    return forms;
}

bool ChildForm::canLoad() {
    return MdiHost::instance() != nullptr;
}

bool ChildForm::isMinimizedChild() const {
    return m_frame && m_frame->isMinimized();
}

bool ChildForm::isMaximizedChild() const {
    return m_frame && m_frame->isMaximized();
}

bool ChildForm::load() {
    MdiHost* host = MdiHost::instance();
    if (!host) {
        delete this;
        return false;
    }
    m_loading = true;
    m_frame = host->hostArea()->addSubWindow(this);
    m_frame->setAttribute(Qt::WA_DeleteOnClose);
    new FrameFocus(m_frame, this);
    Skip([&] { m_frame->setWindowIcon(ModCommon::GetAppIcon()); });
    connect(host->hostArea(), &QMdiArea::subWindowActivated, this, &ChildForm::onActivated);
    Skip([&] { formLoad(); });
    if (registersTabOnLoad()) Skip([&] { ModTabManager::AddTab(windowTitle()); });
    Skip([&] { ModTabManager::ApplyFormStyle(this); });
    m_loading = false;
    return true;
}

void ChildForm::bringToFront() {
    if (!m_frame) return;
    const bool first = !m_frame->isVisible();
    m_frame->show();
    if (auto* area = m_frame->mdiArea()) area->setActiveSubWindow(m_frame);
    // The first showing lays the window out, as the classic first Resize did.
    if (first) Skip([&] { formResize(); });
    if (first) Skip([&] { fitInsideArea(); });
}

void ChildForm::fitInsideArea() {
    QMdiArea* area = m_frame ? m_frame->mdiArea() : nullptr;
    if (!area || m_frame->isMinimized() || m_frame->isMaximized()) return;
    const QSize room = area->viewport()->size();
    if (!room.isValid() || room.isEmpty()) return;
    // No larger than the area, unless the window's own minimum size says otherwise...
    if (m_frame->width() > room.width() || m_frame->height() > room.height())
        m_frame->resize(m_frame->size().boundedTo(room));
    // ...and placed so that as much of it as possible is in sight, its top left corner first.
    const QRect g = m_frame->geometry();
    const int x = std::max(0, std::min(g.x(), room.width() - g.width()));
    const int y = std::max(0, std::min(g.y(), room.height() - g.height()));
    if (x != g.x() || y != g.y()) m_frame->move(x, y);
}

bool ChildForm::Unload(UnloadMode mode) {
    if (m_unloading) return true;
    m_mode = mode;
    const bool closed = m_frame ? m_frame->close() : close();
    m_mode = FromControlMenu;
    return closed;
}

bool ChildForm::QueryExit() {
    bool leave = true;
    Skip([&] { leave = formQueryExit(); });
    return leave;
}

void ChildForm::onActivated(QMdiSubWindow* window) {
    if (!window || window != m_frame || m_unloading) return;
    if (!isMinimizedChild()) Skip([&] { ModTabManager::SelectTab(windowTitle(), false); });
    Skip([&] { formActivate(); });
}

void ChildForm::formResize() {
    if (!m_frame || isMinimizedChild()) return;
    if (ModCommon::IsOtherChildMaximized(objectName())) return;
    ModCommon::EnforceMinFormSize(this, separatorLine(), wideMinimum());
    layoutControls();
}

void ChildForm::keepMinimumSize(int widthTwips, int heightTwips) {
    if (!m_frame || m_frame->isMinimized() || m_frame->isMaximized()) return;
    QSize size = m_frame->size();
    size.setWidth(std::max(size.width(), widthTwips / ModCommon::TwipsPerPixel));
    size.setHeight(std::max(size.height(), heightTwips / ModCommon::TwipsPerPixel));
    if (size != m_frame->size()) m_frame->resize(size);
}

void ChildForm::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    if (m_loading || !m_frame || m_unloading) return;
    Skip([&] { formResize(); });
}

void ChildForm::closeEvent(QCloseEvent* event) {
    if (m_unloading || !m_frame) {
        event->accept();
        return;
    }
    const UnloadMode mode = m_mode;
    bool keep = false;
    Skip([&] { keep = !formQueryUnload(mode); });
    if (keep) {
        event->ignore();
        return;
    }
    m_unloading = true;
    MdiHost::markUnloading(m_frame);
    Skip([&] { formUnload(); });
    Skip([&] { ModTabManager::RemoveTab(windowTitle()); });
    event->accept();
}

void ChildForm::mouseMoveEvent(QMouseEvent* event) {
    Skip([&] { formMouseMove(); });
    QWidget::mouseMoveEvent(event);
}

namespace {

// The visible, enabled button of the form whose access key the key is, when a menu of the form's
// top-level window has the same access key; nothing otherwise (the key is not ambiguous).
QAbstractButton* buttonOverMenu(QWidget* form, const QKeyEvent& key) {
    if (!(key.modifiers() & Qt::AltModifier) || key.isAutoRepeat()) return nullptr;
    const QKeySequence pressed(QKeyCombination(key.modifiers() & ~Qt::KeypadModifier, Qt::Key(key.key())));
    const auto accessKey = [&](const QString& text) { return QKeySequence::mnemonic(text) == pressed; };
    bool menuToo = false;
    for (QMenuBar* bar : form->window()->findChildren<QMenuBar*>())
        for (QAction* menu : bar->actions())
            menuToo = menuToo || accessKey(menu->text());
    if (!menuToo) return nullptr;
    for (QAbstractButton* button : form->findChildren<QAbstractButton*>())
        if (button->isVisibleTo(form) && button->isEnabled() && accessKey(button->text())) return button;
    return nullptr;
}

} // namespace

bool ChildForm::event(QEvent* event) {
    if (event->type() == QEvent::ShortcutOverride) {
        if (QAbstractButton* button = buttonOverMenu(this, *static_cast<QKeyEvent*>(event))) {
            // Taken here, the key is no shortcut; the key press itself then goes to the button,
            // which ignores it, and the click follows as soon as the key is through.
            event->accept();
            button->setFocus(Qt::ShortcutFocusReason);
            QMetaObject::invokeMethod(button, &QAbstractButton::click, Qt::QueuedConnection);
            return true;
        }
    }
    return QWidget::event(event);
}
