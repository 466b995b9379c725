#pragma once

class QMdiArea;
class QMdiSubWindow;
class QMenu;
class TabStrip;

// What the child windows and the tab module need of the main window: its MDI area, its tab strip
// and the tab strip's pop-up menu. The main window registers itself while it lives; nothing else
// of it is visible below it, so the child-window base and the tab module never include it.
class MdiHost {
public:
    // The live host, nothing when there is none.
    static MdiHost* instance();

    virtual QMdiArea* hostArea() const = 0;
    virtual TabStrip* hostTabStrip() const = 0;
    // The pop-up "系统" of the tab strip.
    virtual QMenu* hostTabMenu() const = 0;

    // A child window marks its frame while it unloads, so that the tab module passes it over.
    static void markUnloading(QMdiSubWindow* frame);
    static bool isUnloading(const QMdiSubWindow* frame);

protected:
    MdiHost();
    virtual ~MdiHost();
    MdiHost(const MdiHost&) = delete;
    MdiHost& operator=(const MdiHost&) = delete;
};
