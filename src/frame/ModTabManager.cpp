#include "frame/ModTabManager.h"

#include "core/FailureTrap.h"
#include "frame/MdiHost.h"

#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>
#include <QMouseEvent>
#include <QPointer>
#include <QWheelEvent>

TabStrip::TabStrip(QWidget* parent) : QTabBar(parent) {
    setFocusPolicy(Qt::NoFocus);
    setExpanding(false);
    setDrawBase(true);
    setUsesScrollButtons(true);
}

QString TabStrip::key(int index) const {
    return tabData(index).toString();
}

void TabStrip::mousePressEvent(QMouseEvent* event) {
    const QPoint pos = event->position().toPoint();
    emit mouseDown(event->button(), pos);
    const bool onTab = event->button() == Qt::LeftButton && tabAt(pos) >= 0;
    QTabBar::mousePressEvent(event);
    if (onTab) emit click();
}

void TabStrip::mouseReleaseEvent(QMouseEvent* event) {
    QTabBar::mouseReleaseEvent(event);
    emit mouseUp(event->button(), event->position().toPoint());
}

void TabStrip::wheelEvent(QWheelEvent* event) {
    event->ignore();
}

namespace ModTabManager {

QString CurrentTab;
QString PreviousTab;
short TabMenuIndex = 0;
short MenuButtonIndex = -1;

namespace {
TabStrip* strip() {
    MdiHost* host = MdiHost::instance();
    return host ? host->hostTabStrip() : nullptr;
}

QMdiArea* area() {
    MdiHost* host = MdiHost::instance();
    return host ? host->hostArea() : nullptr;
}

bool unloading(QMdiSubWindow* frame) {
    return MdiHost::isUnloading(frame);
}

QString captionOf(QMdiSubWindow* frame) {
    return frame->widget() ? frame->widget()->windowTitle() : QString();
}

// The caption of tab TabMenuIndex; throws when the index names no tab, as the classic collection did.
QString menuTabCaption() {
    TabStrip* s = strip();
    if (!s || TabMenuIndex < 1 || TabMenuIndex > s->count())
        throw std::out_of_range("no tab under the mouse");
    return s->key(TabMenuIndex - 1);
}
} // namespace

QList<QMdiSubWindow*> ChildFrames() {
    QMdiArea* a = area();
    return a ? a->subWindowList(QMdiArea::CreationOrder) : QList<QMdiSubWindow*>();
}

int FindTab(const QString& caption) {
    TabStrip* s = strip();
    if (!s) return 0;
    for (int i = 0; i < s->count(); ++i)
        if (s->key(i) == caption) return i + 1;
    return 0;
}

void AddTab(const QString& caption) {
    TabStrip* s = strip();
    if (!s) return;
    if (FindTab(caption) > 0) {
        SelectTab(caption, true);
        return;
    }
    // Selecting the new tab here does not touch CurrentTab: the window's Activate does that.
    const int index = s->addTab(caption);
    s->setTabData(index, caption);
    s->setCurrentIndex(index);
}

void RemoveTab(const QString& caption) {
    TabStrip* s = strip();
    if (!s) return;
    const int i = FindTab(caption);
    if (i == 0) return;
    s->removeTab(i - 1);
    if (s->count() == 0) return;
    if (PreviousTab != caption)
        SelectTab(PreviousTab, true);
    else
        SelectTab(s->key(0), true);
}

void SelectTab(const QString& callerCaption, bool activate) {
    // A copy: callers pass PreviousTab itself, which this routine changes.
    const QString caption = callerCaption;
    if (caption != CurrentTab) {
        const int i = FindTab(caption);
        if (i > 0) {
            // The state is set before the tab, so a nested call for the same caption changes nothing.
            PreviousTab = CurrentTab;
            CurrentTab = caption;
            TabStrip* s = strip();
            if (s->currentIndex() != i - 1) s->setCurrentIndex(i - 1);
        }
    }
    if (activate) ActivateChildForm(caption);
}

void ActivateChildForm(const QString& caption) {
    try {
        QMdiArea* a = area();
        if (!a) return;
        const QList<QMdiSubWindow*> frames = ChildFrames();
        QMdiSubWindow* found = nullptr;
        for (QMdiSubWindow* frame : frames) {
            if (!unloading(frame) && captionOf(frame) == caption) {
                found = frame;
                break;
            }
        }
        if (!found) return;
        if (found->isMinimized() || frames.size() == 1) found->showMaximized();
        found->show();
        a->setActiveSubWindow(found);
        found->raise();
    } catch (...) {
    }
}

void SetChildWindowState(int state) {
    for (const QPointer<QMdiSubWindow> frame : ChildFrames()) {
        FailureTrap::Skip([&] {
            if (!frame) return;
            switch (state) {
            case 0:
                frame->showNormal();
                break;
            case 1:
                frame->showMinimized();
                break;
            case 2:
                frame->showMaximized();
                break;
            default:
                break;
            }
        });
    }
}

void CloseChildForm(const QString& caption) {
    try {
        for (QMdiSubWindow* frame : ChildFrames()) {
            if (captionOf(frame) != caption) continue;
            QPointer<QMdiSubWindow> target = frame;
            SetChildWindowState(1);
            if (target) target->close();
            return;
        }
    } catch (...) {
    }
}

void CloseOtherChildForms(const QString& caption) {
    try {
        QList<QPointer<QMdiSubWindow>> frames;
        for (QMdiSubWindow* frame : ChildFrames())
            frames << frame;
        for (const QPointer<QMdiSubWindow>& frame : frames)
            if (frame && captionOf(frame) != caption) frame->close();
    } catch (...) {
    }
}

void CloseTabForm() {
    try {
        CloseChildForm(menuTabCaption());
    } catch (...) {
    }
}

void CloseOtherTabForms() {
    try {
        CloseOtherChildForms(menuTabCaption());
    } catch (...) {
    }
}

void ApplyFormStyle(QWidget* /*window*/) {}

void DrawMenuButton(int /*state*/, QWidget* /*window*/) {
    // The picture buttons of the design were never drawn highlighted: MenuButtonIndex stays -1.
    if (MenuButtonIndex < 0 || MenuButtonIndex > 4) return;
}

int HitTest(const QTabBar* tabs, QPoint pos) {
    if (!tabs) return 0;
    for (int i = 0; i < tabs->count(); ++i) {
        const QRect r = tabs->tabRect(i);
        if (r.x() < pos.x() && pos.x() < r.x() + r.width() && r.y() < pos.y() && pos.y() < r.y() + r.height())
            return i + 1;
    }
    return 0;
}

void TabStripClick() {
    TabStrip* s = strip();
    if (!s || s->count() == 0 || s->currentIndex() < 0) return;
    SelectTab(s->key(s->currentIndex()), true);
}

void TabStripMouseDown(QPoint pos) {
    TabMenuIndex = static_cast<short>(HitTest(strip(), pos));
}

void TabStripMouseUp(Qt::MouseButton button, QPoint pos) {
    Q_UNUSED(pos);
    if (button != Qt::RightButton || TabMenuIndex == 0) return;
    MdiHost* host = MdiHost::instance();
    TabStrip* s = strip();
    if (!host || !s || TabMenuIndex > s->count()) return;
    const QRect r = s->tabRect(TabMenuIndex - 1);
    host->hostTabMenu()->popup(s->mapToGlobal(QPoint(r.x(), r.height())));
}

void MenuPanelClose() {
    TabStrip* s = strip();
    if (s && s->count() > 0) CloseTabForm();
}

void MenuPanelCloseOther() {
    TabStrip* s = strip();
    if (s && s->count() > 0) CloseOtherTabForms();
}

void ResetState() {
    CurrentTab.clear();
    PreviousTab.clear();
    TabMenuIndex = 0;
    MenuButtonIndex = -1;
}

} // namespace ModTabManager
