#pragma once

#include <QSize>
#include <QString>
#include <QWidget>

class QLabel;

// "合同查看": the stored picture of one contract in a top-level window of its own, stretched to the
// size the screen leaves for it. One viewer at a time; opening another picture while it is open
// shows that picture instead and lays the window out again.
class frmShowContract : public QWidget {
    Q_OBJECT
public:
    // The open viewer, or nothing.
    static frmShowContract* instance();
    // Shows the picture at the path in the viewer, loading the viewer when needed, without waiting.
    static frmShowContract* ShowPicture(const QString& path);

    // Sizes in twips: the window is 120 wider and 500 higher than the picture, and never higher than
    // the screen less 800 nor wider than the screen; the picture shrinks with it.
    struct Layout {
        QSize window;
        QSize picture;
    };
    static Layout SizeRule(QSize pictureTwips, QSize screenTwips);
    // The picture control's size before a picture is loaded, in twips.
    static QSize EmptyPictureTwips() { return {4800, 3600}; }

    // Keeps the path of the picture to show; the picture is read when the window lays itself out.
    void GetImgPath(const QString& path);

    QLabel* imgContract = nullptr;

private:
    frmShowContract();
    ~frmShowContract() override;
    void Form_Load();

    QString m_path;
};
