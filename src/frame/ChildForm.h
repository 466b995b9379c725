#pragma once

#include <QMdiSubWindow>
#include <QPointer>
#include <QString>
#include <QWidget>

class QFrame;

// Base of every business window that opens inside the main window. It gives the common skeleton:
//   load     - the window's own set-up (formLoad), its tab (AddTab), then ApplyFormStyle;
//   activate - unless minimised, its tab becomes the selected one (SelectTab, no activation);
//   unload   - formQueryUnload may keep the window; then formUnload and RemoveTab;
//   resize   - nothing while minimised or while another child is maximised, else the minimum
//              size (EnforceMinFormSize) and layoutControls;
//   mouse move over the window's own surface - formMouseMove.
// Each window class exists once: ShowForm<T>() loads it when needed and brings it to the front.
// Handlers skip a failing statement: an exception from a hook is swallowed and the skeleton goes on.
class ChildForm : public QWidget {
    Q_OBJECT
public:
    // Why a window is being unloaded, with the classic values.
    enum UnloadMode { FromControlMenu = 0, FromCode = 1, FromMainForm = 4 };

    ~ChildForm() override;

    // The loaded instance of T, or nothing; never loads it.
    template <class T> static T* Instance() {
        for (ChildForm* form : loadedForms())
            if (auto* t = dynamic_cast<T*>(form)) return t;
        return nullptr;
    }

    // Loads T inside the main window when it is not loaded, then brings it to the front.
    // Nothing when there is no main window.
    template <class T> static T* ShowForm() {
        if (T* t = Instance<T>()) {
            t->bringToFront();
            return t;
        }
        if (!canLoad()) return nullptr;
        T* t = new T();
        if (!t->load()) return nullptr;
        t->bringToFront();
        return t;
    }

    // The MDI frame around the window, nothing before it is loaded.
    QMdiSubWindow* frame() const { return m_frame; }
    bool isLoaded() const { return m_frame != nullptr; }
    bool isUnloading() const { return m_unloading; }
    bool isMinimizedChild() const;
    bool isMaximizedChild() const;

    // Unloads the window as code does (formQueryUnload sees FromCode); false when it stayed.
    bool Unload(UnloadMode mode = FromCode);

    // Shows the frame and activates it.
    void bringToFront();

    // The user confirmed leaving the program, and no window has closed yet: false keeps the program
    // and this window open.
    bool QueryExit();

protected:
    // name: the window's object name ("frmUserList"); caption: its caption, which is its tab's key.
    ChildForm(const QString& name, const QString& caption, QWidget* parent = nullptr);

    // The window's own set-up, before its tab is registered.
    virtual void formLoad() {}
    // Whether load registers the tab; the record editors do it themselves when they show a record.
    virtual bool registersTabOnLoad() const { return true; }
    virtual void formActivate() {}
    // False keeps the window open. Windows never ask a question when mode is FromMainForm.
    virtual bool formQueryUnload(UnloadMode /*mode*/) { return true; }
    // Before the program ends: a window holding unsaved input asks about it here; false keeps the
    // program open.
    virtual bool formQueryExit() { return true; }
    virtual void formUnload() {}
    // The standard resize rule; windows with their own tests override it.
    virtual void formResize();
    // Lays the controls out for the current size.
    virtual void layoutControls() {}
    // A horizontal line stretched to the window's width on resize, or nothing.
    virtual QFrame* separatorLine() const { return nullptr; }
    // Minimum width 10800 twips instead of 5400.
    virtual bool wideMinimum() const { return false; }
    virtual void formMouseMove() {}
    // Grows the frame to at least this size in twips; nothing while it is minimised or maximised.
    void keepMinimumSize(int widthTwips, int heightTwips);

    void resizeEvent(QResizeEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    // The access key of one of the window's own buttons wins over a menu of the main window with
    // the same letter ("复制数据到Excel(&W)" over "窗口(&W)"), which would leave the key ambiguous:
    // it would only move the focus to the button.
    bool event(QEvent* event) override;

private:
    static QList<ChildForm*> loadedForms();
    static bool canLoad();
    bool load();
    // A window first shown in the normal state fits inside the main window's area.
    void fitInsideArea();
    void onActivated(QMdiSubWindow* window);

    QPointer<QMdiSubWindow> m_frame;
    bool m_unloading = false;
    bool m_loading = false;
    UnloadMode m_mode = FromControlMenu;
};
