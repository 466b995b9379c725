#pragma once

#include <QString>
#include <QWidget>

class QFrame;
class QLabel;

// The small please-wait notice: borderless, centred, no buttons, no reaction to input. A command
// shows it with ShowMessage, goes on working, and closes it (UnloadFormByName("frmLoading", "")).
class frmLoading : public QWidget {
    Q_OBJECT
public:
    // Sets the notice text and shows the shared window without waiting (loading a fresh one when
    // none is loaded), then lets the window paint before returning.
    static void ShowMessage(const QString& text);
    // The loaded window, nothing when none is.
    static frmLoading* instance();

    QFrame* Shape1 = nullptr;
    QLabel* Label1 = nullptr;

protected:
    void closeEvent(QCloseEvent* event) override;

private:
    frmLoading();
    void Form_Load();
};
