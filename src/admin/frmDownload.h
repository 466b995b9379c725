#pragma once

#include "admin/OnlineUpdate.h"
#include "core/ReleaseManifest.h"
#include "web/ModInetWeb.h"

#include <QPointer>
#include <QSet>
#include <QString>
#include <QStringList>
#include <QWidget>
#include <functional>
#include <memory>
#include <optional>

class QGroupBox;
class QLabel;
class QListWidget;
class QProgressBar;
class QPushButton;
class QTemporaryDir;

namespace ModSoap {
class AsyncServiceCall;
}

// The online update: asks the update service for a newer release, fetches its file list, its
// signed manifest and its files into a private staging folder (the list must name exactly the
// signed files; each download stops at its signed size and is verified as it streams), copies
// them into Update\ only when all of them verified, checking each copy again, leaves Update\ with
// that release alone and the pending-update marker, and offers to restart into the installer. The
// whole run is driven by the network's signals and timers, so cancel, Esc, closing the window and
// the main window stay responsive throughout; closing the window aborts what is in transfer and
// removes the staged files. One window at a time; it runs on its first activation.
class frmDownload : public QWidget {
    Q_OBJECT
public:
    explicit frmDownload(QWidget* parent = nullptr);
    ~frmDownload() override;

    // The open window, nothing when none is.
    static frmDownload* instance();

    QLabel* lblUpdateInfoICO = nullptr;
    QLabel* lblUpdateInfo = nullptr;
    QLabel* lblVersion = nullptr;
    QLabel* lblDownLoadICO = nullptr;
    QLabel* lblDownload = nullptr;
    QLabel* lblFileName = nullptr;
    QProgressBar* ProgressBar1 = nullptr;
    QListWidget* listFile = nullptr;
    QGroupBox* Frame1 = nullptr;
    QLabel* lblstate = nullptr;
    QPushButton* cmdCancel = nullptr;

    // 1 while the service and the list are asked, 2 while files are fetched and copied, 3 after.
    int currentStage() const { return m_stage; }
    // The sum of the per-line steps of the current download pass, in percent.
    double progress() const { return m_progress; }
    // Whether a request of the run is in transfer.
    bool isTransferring() const;
    // The run's private staging folder, empty when it could not be made.
    QString stagingFolder() const;

    void cmdCancel_Click();
    // A state change of the transfer in flight: one text in lblstate.
    void Inet1_StateChanged(int state);

protected:
    bool event(QEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    using Failure = OnlineUpdate::Failure;

    void Form_Load();
    void CheckAndDownloadUpdate();
    void onServiceReply();
    void onListFetched();
    void SetUpdateStage(int stage);
    void ResumeUpdateFromStage(int stage);
    void RefreshStepLabels();
    void beginDownload(bool resumed);
    void startDownloadPass();
    void onManifestFetched();
    void onSignatureFetched();
    void downloadFrom(int line);
    void onFileDownloaded(int line);
    void copyPass();
    void restart();
    void fail(Failure failure);
    void unload();
    void stopTransfers();
    // Fetches the address into memory, or a release file into its staged copy; `then` runs once
    // the transfer has ended.
    void fetch(const QString& address, const std::function<void()>& then);
    void fetchFile(const QString& name, const ReleaseManifest::Entry& entry,
                   const std::function<void()>& then);
    void follow(ModInet::AsyncExchange* exchange, const std::function<void()>& then);
    QString releaseAddress(const QString& name) const;
    // The outcome of the transfer that finished, which is let go; nothing when the run stopped.
    std::optional<ModInet::HttpResult> finishedTransfer();
    void addProgress();
    QString stagedCopy(const QString& name) const;

    // Members of the window, for the life of the window.
    std::unique_ptr<QTemporaryDir> m_staging;
    // The file list of the run, kept for a retry of the download.
    QStringList m_fileList;
    int m_stage = 0;
    double m_progress = 0;
    bool m_keepRunning = true;
    bool m_firstActivation = true;

    // The run in flight.
    bool m_resumedDownload = false;
    QPointer<ModSoap::AsyncServiceCall> m_serviceCall;
    QPointer<ModInet::AsyncExchange> m_transfer;
    QByteArray m_publicKey; // read once a download pass
    QByteArray m_manifestBytes;
    QByteArray m_manifestSignature;
    std::optional<ReleaseManifest> m_manifest;
    // The digest of the file in transfer, and the files whose download matched the manifest.
    std::unique_ptr<ReleaseManifest::Digest> m_digest;
    QSet<QString> m_verified;
};
