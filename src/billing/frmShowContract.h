#pragma once

#include <QSize>
#include <QString>
#include <QWidget>

class QLabel;

// "合同查看": the stored picture of one contract in a top-level window of its own, shrunk with its
// proportions to the size the screen leaves for it. One viewer at a time; opening another picture while it is
// open shows that picture instead and lays the window out again.
class frmShowContract : public QWidget {
    Q_OBJECT
public:
    // The open viewer, or nothing.
    static frmShowContract* instance();
    // Shows the picture at the path in the viewer, loading the viewer when needed, without waiting.
    static frmShowContract* ShowPicture(const QString& path);

    // Sizes in twips: the window is 120 wider and 500 higher than the picture. A picture higher than
    // the screen less 800 is shrunk to 500 less than that, one wider than the screen to the screen's
    // width less 120; both sides by the same factor, the smaller one where both limits apply.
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
