#include "admin/frmDownload.h"

#include "admin/EscapeKey.h"
#include "admin/UserRules.h"
#include "core/Database.h"
#include "core/FailureTrap.h"
#include "core/ModCommon.h"
#include "core/ModInet.h"
#include "core/ProgramFolder.h"
#include "core/Seams.h"
#include "core/StagedUpdate.h"
#include "frame/ModTabManager.h"
#include "frame/frmMain.h"
#include "web/ModInetWeb.h"
#include "web/ModSoapWeb.h"

#include <QApplication>
#include <QCloseEvent>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QListWidget>
#include <QProgressBar>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTemporaryFile>
#include <QTimer>
#include <QVBoxLayout>
#include <cstdio>

using FailureTrap::Skip;
using OnlineUpdate::Failure;

namespace {

frmDownload*& liveWindow() {
    static frmDownload* window = nullptr;
    return window;
}

const QColor kBackColour(247, 241, 227);
const QColor kInProgress(255, 0, 0);
const QColor kFinished(0, 0, 0);

// One file written into the update folder under a temporary name, put in place by `commit`.
struct PendingFile {
    QString temp;
    QString target;
};

// Writes the bytes of `source` (a file, or `bytes` when the source is empty) into a new temporary
// file of the folder; the file keeps ordinary permissions, and the installer may be started.
bool writeTemporary(const QString& folder, const QString& source, const QByteArray& bytes,
                    const QString& target, PendingFile* out) {
    QTemporaryFile temp(folder + QLatin1Char('/') + StagedUpdate::TemporaryPrefix() +
                        QStringLiteral("XXXXXX"));
    temp.setAutoRemove(false);
    if (!temp.open()) return false;
    out->temp = temp.fileName();
    out->target = target;
    bool written = true;
    if (source.isEmpty()) {
        written = temp.write(bytes) == bytes.size();
    } else {
        QFile in(source);
        written = in.open(QIODevice::ReadOnly);
        QByteArray piece;
        while (written && !(piece = in.read(1 << 20)).isEmpty())
            written = temp.write(piece) == piece.size();
        written = written && in.error() == QFileDevice::NoError;
    }
    written = temp.flush() && written;
    temp.close();
    QFile::Permissions perms = QFile::ReadOwner | QFile::WriteOwner | QFile::ReadUser | QFile::WriteUser |
                               QFile::ReadGroup | QFile::ReadOther;
    if (QFileInfo(target).fileName().compare(StagedUpdate::InstallerName(), Qt::CaseInsensitive) == 0)
        perms |= QFile::ExeOwner | QFile::ExeUser | QFile::ExeGroup | QFile::ExeOther;
    return QFile::setPermissions(out->temp, perms) && written;
}

void dropTemporaries(const QList<PendingFile>& files) {
    for (const PendingFile& f : files)
        QFile::remove(f.temp);
}

} // namespace

frmDownload::frmDownload(QWidget* parent) : QWidget(parent, Qt::Dialog) {
    setObjectName(QStringLiteral("frmDownload"));
    setWindowTitle(QStringLiteral("系统升级"));
    setAttribute(Qt::WA_DeleteOnClose);
    liveWindow() = this;

    const auto label = [this](const QString& text, const char* name) {
        auto* l = new QLabel(text, this);
        l->setObjectName(QLatin1String(name));
        return l;
    };
    lblUpdateInfoICO = label(QString(), "lblUpdateInfoICO");
    lblUpdateInfo = label(QStringLiteral("获取升级信息"), "lblUpdateInfo");
    lblVersion = label(QString(), "lblVersion");
    lblDownLoadICO = label(QString(), "lblDownLoadICO");
    lblDownload = label(QStringLiteral("下载文件"), "lblDownload");
    lblFileName = label(QString(), "lblFileName");
    for (QLabel* mark : {lblUpdateInfoICO, lblDownLoadICO})
        mark->setFixedWidth(18);

    ProgressBar1 = new QProgressBar(this);
    ProgressBar1->setObjectName(QStringLiteral("ProgressBar1"));
    ProgressBar1->setRange(0, 100);
    ProgressBar1->setValue(0);
    ProgressBar1->setTextVisible(false);

    listFile = new QListWidget(this);
    listFile->setObjectName(QStringLiteral("listFile"));

    Frame1 = new QGroupBox(QStringLiteral("状态"), this);
    Frame1->setObjectName(QStringLiteral("Frame1"));
    lblstate = new QLabel(Frame1);
    lblstate->setObjectName(QStringLiteral("lblstate"));
    auto* frameRows = new QVBoxLayout(Frame1);
    frameRows->addWidget(lblstate);

    cmdCancel = new QPushButton(QStringLiteral("取消(ESC)"), this);
    cmdCancel->setObjectName(QStringLiteral("cmdCancel"));
    cmdCancel->setAutoDefault(false);
    connect(cmdCancel, &QPushButton::clicked, this, [this] { cmdCancel_Click(); });

    auto* steps = new QGridLayout;
    steps->addWidget(lblUpdateInfoICO, 0, 0);
    steps->addWidget(lblUpdateInfo, 0, 1);
    steps->addWidget(lblVersion, 0, 2);
    steps->addWidget(lblDownLoadICO, 1, 0);
    steps->addWidget(lblDownload, 1, 1);
    steps->addWidget(lblFileName, 1, 2);
    steps->setColumnStretch(2, 1);
    auto* rows = new QVBoxLayout(this);
    rows->addLayout(steps);
    rows->addWidget(ProgressBar1);
    rows->addWidget(listFile, 1);
    rows->addWidget(Frame1);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    buttons->addWidget(cmdCancel);
    rows->addLayout(buttons);
    resize(480, 360);

    // The window sees its keys before its controls.
    ModCommon::PreviewKeys(this);

    Form_Load();
}

frmDownload::~frmDownload() {
    m_keepRunning = false;
    stopTransfers();
    if (liveWindow() == this) liveWindow() = nullptr;
}

frmDownload* frmDownload::instance() {
    return liveWindow();
}

void frmDownload::Form_Load() {
    Skip([&] { setWindowIcon(ModCommon::GetAppIcon()); });
    Skip([&] {
        ModCommon::SetBackColor(this, kBackColour);
        ModCommon::SetBackColor(Frame1, kBackColour);
    });
    Skip([&] { ModCommon::CenterForm(this); });
    Skip([&] {
        // A folder of this run alone, readable by its user only: nobody else can put a file in
        // it between its download and its check.
        const QString temp = ModCommon::GetSpecialFolderPath(0) + QStringLiteral("/Temp");
        if (!ModCommon::MakeFolderPath(temp)) return;
        auto staging = std::make_unique<QTemporaryDir>(temp + QStringLiteral("/ZovUpdate-XXXXXX"));
        if (staging->isValid()) m_staging = std::move(staging);
    });
    m_firstActivation = true;
    m_keepRunning = true;
    Skip([&] { ModTabManager::ApplyFormStyle(this); });
}

bool frmDownload::isTransferring() const {
    return (m_transfer && m_transfer->isRunning()) || m_serviceCall;
}

QString frmDownload::stagingFolder() const {
    return m_staging ? m_staging->path() : QString();
}

QString frmDownload::stagedCopy(const QString& name) const {
    return stagingFolder() + QLatin1Char('/') + name;
}

bool frmDownload::event(QEvent* event) {
    if (event->type() == QEvent::WindowActivate && m_firstActivation) {
        m_firstActivation = false;
        // After the activation has finished; a failure here ends silently.
        QTimer::singleShot(0, this, [this] { Skip([&] { CheckAndDownloadUpdate(); }); });
    }
    return QWidget::event(event);
}

void frmDownload::RefreshStepLabels() {
    for (QLabel* l : {lblUpdateInfo, lblUpdateInfoICO, lblDownload, lblDownLoadICO})
        l->repaint();
}

void frmDownload::CheckAndDownloadUpdate() {
    // However the window was opened, only a supervisor's run asks the service anything.
    if (!UserRules::IsSupervisor(CurrentUser)) return unload();
    m_resumedDownload = false;
    lblUpdateInfoICO->setText(QStringLiteral("√"));
    ModCommon::SetForeColor(lblUpdateInfoICO, kInProgress);
    ModCommon::SetForeColor(lblUpdateInfo, kInProgress);
    lblUpdateInfo->repaint();
    m_stage = 1;
    if (!m_keepRunning) return unload();
    m_serviceCall =
        ModSoap::QuerySystemUpdateAsync(ModInet::GetAppVersion(), OnlineUpdate::ReadPassport(), this);
    connect(m_serviceCall, &ModSoap::AsyncServiceCall::finished, this, &frmDownload::onServiceReply,
            Qt::QueuedConnection);
}

void frmDownload::onServiceReply() {
    if (!m_serviceCall) return;
    const QString reply = m_serviceCall->reply();
    delete m_serviceCall;
    if (!m_keepRunning) return unload();
    const OnlineUpdate::ServiceReply answer = OnlineUpdate::ReadServiceReply(reply);
    switch (answer.kind) {
    case OnlineUpdate::ServiceReply::NotANumber:
        return fail(reply.isEmpty() ? Failure::NoServiceReply : Failure::UnreadableReply);
    case OnlineUpdate::ServiceReply::Refused:
        Seams::messages().show(answer.payload, Seams::OkOnly | Seams::IconInformation,
                               QStringLiteral("提示"));
        return unload();
    case OnlineUpdate::ServiceReply::ListAddress:
        fetch(answer.payload, [this] { onListFetched(); });
        return;
    }
}

void frmDownload::fetch(const QString& address, const std::function<void()>& then) {
    delete m_transfer;
    // A list, a manifest or a signature is a few lines: its body is bounded as every text's.
    follow(ModInet::AsyncExchange::get(address, this), then);
}

void frmDownload::fetchFile(const QString& name, const ReleaseManifest::Entry& entry,
                            const std::function<void()>& then) {
    delete m_transfer;
    // The file stops at the size its manifest gives, and its digest is taken as it streams in.
    m_digest = std::make_unique<ReleaseManifest::Digest>(entry.algorithm);
    ReleaseManifest::Digest* digest = m_digest.get();
    follow(ModInet::AsyncExchange::download(releaseAddress(name), stagedCopy(name), this, entry.size,
                                            [digest](const QByteArray& piece) { digest->add(piece); }),
           then);
}

void frmDownload::follow(ModInet::AsyncExchange* exchange, const std::function<void()>& then) {
    m_transfer = exchange;
    connect(m_transfer, &ModInet::AsyncExchange::stateChanged, this, &frmDownload::Inet1_StateChanged);
    // Queued, so that what follows (a box, the next transfer) runs after the exchange has ended.
    connect(m_transfer, &ModInet::AsyncExchange::finished, this, then, Qt::QueuedConnection);
}

QString frmDownload::releaseAddress(const QString& name) const {
    return OnlineUpdate::FileAddress(m_fileList.at(0), m_fileList.at(1), name);
}

std::optional<ModInet::HttpResult> frmDownload::finishedTransfer() {
    if (!m_transfer) return std::nullopt;
    const ModInet::HttpResult result = m_transfer->result();
    delete m_transfer;
    if (!m_keepRunning) {
        unload();
        return std::nullopt;
    }
    return result;
}

void frmDownload::onListFetched() {
    const std::optional<ModInet::HttpResult> result = finishedTransfer();
    if (!result) return;
    // Only a list that was fetched and is blank means there is nothing newer.
    if (!result->ok) return fail(Failure::ListNotFetched);
    const QString text = ModInet::Utf8BytesToText(result->body);
    if (text.trimmed().isEmpty()) {
        Seams::messages().show(QStringLiteral("当前版本已是最新版本。"),
                               Seams::OkOnly | Seams::IconInformation, QStringLiteral("提示"));
        return unload();
    }
    const QStringList lines = OnlineUpdate::SplitFileList(text);
    if (lines.size() < 2) return fail(Failure::ListIncomplete);
    // Every name is checked before anything is downloaded: nothing may land outside the staging
    // folder and Update\.
    if (OnlineUpdate::FirstUnsafeName(lines) >= 0) return fail(Failure::UnsafeFileName);
    m_fileList = lines;
    // No version is compared: the service decides.
    beginDownload(false);
}

void frmDownload::SetUpdateStage(int stage) {
    if (stage == 2) {
        ModCommon::SetForeColor(lblUpdateInfoICO, kFinished);
        ModCommon::SetForeColor(lblUpdateInfo, kFinished);
        lblDownLoadICO->setText(QStringLiteral("√"));
        ModCommon::SetForeColor(lblDownLoadICO, kInProgress);
        ModCommon::SetForeColor(lblDownload, kInProgress);
        ModCommon::SetForeColor(lblFileName, kInProgress);
        return;
    }
    if (stage != 3) return;
    lblFileName->clear();
    ModCommon::SetForeColor(lblDownLoadICO, kFinished);
    ModCommon::SetForeColor(lblDownload, kFinished);
    QPointer<frmDownload> self(this);
    const int answer = Seams::messages().show(
        QStringLiteral("已成功下载升级文件。点击 【确定】 重新启动Zov后，系统自动升级到最新版本。"),
        Seams::OkCancel | Seams::IconInformation, QStringLiteral("系统升级"));
    if (!self) return;
    if (answer == Seams::AnswerOk) return restart();
    Seams::messages().show(QStringLiteral("系统将在下次启动时自动升级到最新版本。"),
                           Seams::OkOnly | Seams::IconInformation, QStringLiteral("提示"));
    if (self) unload();
}

void frmDownload::ResumeUpdateFromStage(int stage) {
    switch (stage) {
    case 1:
        return CheckAndDownloadUpdate();
    case 2:
        return beginDownload(true);
    case 3:
        m_resumedDownload = true;
        return SetUpdateStage(3);
    default:
        return unload();
    }
}

void frmDownload::beginDownload(bool resumed) {
    m_resumedDownload = resumed;
    if (!resumed) SetUpdateStage(2);
    m_stage = 2;
    lblVersion->setText(QStringLiteral("升级到[") + m_fileList.value(1) + QStringLiteral("]版"));
    RefreshStepLabels();
    Seams::clock().pauseThen(1000, this, [this] { startDownloadPass(); });
}

void frmDownload::startDownloadPass() {
    if (!m_keepRunning) return unload();
    if (!ModCommon::MakeFolderPath(ProgramFolder::path(QStringLiteral("Update"))) || !m_staging)
        return fail(Failure::FolderFailed);
    m_progress = 0;
    ProgressBar1->setValue(0);
    // Every file is downloaded again: nothing of an earlier pass may count as this pass's copy.
    QDir staging(stagingFolder());
    for (const QString& name : staging.entryList(QDir::Files | QDir::Hidden | QDir::System))
        staging.remove(name);
    m_manifest.reset();
    m_manifestBytes.clear();
    m_verified.clear();
    // Without the agency's key nothing could be verified, so nothing is fetched.
    m_publicKey = StagedUpdate::ReadPublicKey();
    if (m_publicKey.isEmpty()) return fail(Failure::NoPublicKey);
    fetch(releaseAddress(ReleaseManifest::ManifestName()), [this] { onManifestFetched(); });
}

void frmDownload::onManifestFetched() {
    const std::optional<ModInet::HttpResult> result = finishedTransfer();
    if (!result) return;
    if (!result->ok) return fail(Failure::ManifestNotFetched);
    m_manifestBytes = result->body;
    fetch(releaseAddress(ReleaseManifest::SignatureName()), [this] { onSignatureFetched(); });
}

void frmDownload::onSignatureFetched() {
    const std::optional<ModInet::HttpResult> result = finishedTransfer();
    if (!result) return;
    if (!result->ok) return fail(Failure::ManifestNotFetched);
    const QByteArray signature = ReleaseManifest::DecodeLine(result->body, ReleaseManifest::SignatureBytes);
    if (!ReleaseManifest::Verify(m_manifestBytes, signature, m_publicKey)) return fail(Failure::BadSignature);
    std::optional<ReleaseManifest> manifest = ReleaseManifest::parse(m_manifestBytes);
    // A release without its installer is none: nothing of it could ever be installed.
    if (!manifest || !manifest->find(StagedUpdate::InstallerName())) return fail(Failure::BadSignature);
    // A genuine manifest of another release must not vouch for this list's files.
    if (manifest->version != m_fileList.at(1)) return fail(Failure::VersionMismatch);
    // The list chooses nothing: it names exactly the signed files, so no release is installed in
    // part, before anything is downloaded.
    if (!OnlineUpdate::ListMatchesManifest(m_fileList, *manifest)) return fail(Failure::ListNotSigned);
    m_manifest = std::move(manifest);
    m_manifestSignature = result->body;
    downloadFrom(2);
}

void frmDownload::addProgress() {
    m_progress += OnlineUpdate::ProgressStep(int(m_fileList.size()));
    ProgressBar1->setValue(qRound(qMin(100.0, m_progress)));
}

void frmDownload::downloadFrom(int line) {
    for (int i = line; i < m_fileList.size(); ++i) {
        if (!m_keepRunning) return unload();
        const QString& name = m_fileList.at(i);
        if (OnlineUpdate::IsBlankLine(name)) {
            addProgress();
            continue;
        }
        const ReleaseManifest::Entry* entry = m_manifest->find(name);
        if (!entry) return fail(Failure::ListNotSigned);
        lblFileName->setText(QStringLiteral("正在下载： ") + name);
        fetchFile(name, *entry, [this, i] { onFileDownloaded(i); });
        return;
    }
    copyPass();
}

void frmDownload::onFileDownloaded(int line) {
    const std::optional<ModInet::HttpResult> result = finishedTransfer();
    if (!result) return;
    const QString& name = m_fileList.at(line);
    // Bytes other than the signed ones are no download of the file: it counts as missing.
    const bool ok = result->ok && ReleaseManifest::DigestMatches(m_digest->result(), *m_manifest->find(name));
    if (ok) {
        m_verified.insert(name);
    } else {
        QFile::remove(stagedCopy(name));
    }
    // A failed download is not a failure yet: the copy pass fails on the missing file.
    listFile->addItem(m_fileList.at(line) + (ok ? QStringLiteral("已下载  ") : QStringLiteral("下载失败  ")));
    listFile->repaint();
    addProgress();
    downloadFrom(line + 1);
}

void frmDownload::copyPass() {
    if (!m_keepRunning) return unload();
    // Every file is checked before the first one is copied. A copy cut short (a failing write or
    // rename) may still leave part of this release beside part of an earlier one in Update\: the
    // start-up then finds the release unlike its manifest and gives it up.
    struct Copy {
        QString staged;
        QString target;
        const ReleaseManifest::Entry* entry;
    };
    QList<Copy> copies;
    for (qsizetype i = 2; i < m_fileList.size(); ++i) {
        const QString& name = m_fileList.at(i);
        if (OnlineUpdate::IsBlankLine(name)) continue;
        const ReleaseManifest::Entry* entry = m_manifest ? m_manifest->find(name) : nullptr;
        if (!entry || !m_verified.contains(name) || !QFileInfo(stagedCopy(name)).isFile())
            return fail(Failure::FileNotVerified);
        const QString target = ProgramFolder::path(QStringLiteral("Update\\") + name);
        if (QFileInfo(target).isDir()) return fail(Failure::CopyFailed);
        copies << Copy{stagedCopy(name), target, entry};
    }

    // Each file goes into the update folder under a temporary name and is checked there: the staged
    // copy may have changed since its download. Only when all of them are in are they given their
    // names.
    const QString folder = ProgramFolder::path(QStringLiteral("Update"));
    QList<PendingFile> pending;
    for (const Copy& copy : copies) {
        PendingFile file;
        const bool written = writeTemporary(folder, copy.staged, {}, copy.target, &file);
        if (!file.temp.isEmpty()) pending << file;
        if (!written || !ReleaseManifest::FileMatches(file.temp, *copy.entry)) {
            dropTemporaries(pending);
            return fail(written ? Failure::FileNotVerified : Failure::CopyFailed);
        }
    }
    // The manifest and its signature go with the release, so the installer can be checked later.
    for (const auto& [name, bytes] : {qMakePair(ReleaseManifest::ManifestName(), m_manifestBytes),
                                      qMakePair(ReleaseManifest::SignatureName(), m_manifestSignature)}) {
        PendingFile file;
        const bool written =
            writeTemporary(folder, {}, bytes, ProgramFolder::path(QStringLiteral("Update\\") + name), &file);
        if (!file.temp.isEmpty()) pending << file;
        if (!written) {
            dropTemporaries(pending);
            return fail(Failure::CopyFailed);
        }
    }
    QStringList release;
    for (const PendingFile& file : pending) {
        // rename() replaces the installed copy in one step.
        if (std::rename(QFile::encodeName(file.temp).constData(),
                        QFile::encodeName(file.target).constData()) != 0) {
            dropTemporaries(pending);
            return fail(Failure::CopyFailed);
        }
        release << QFileInfo(file.target).fileName();
    }
    for (const Copy& copy : copies)
        QFile::remove(copy.staged);
    // Update\ holds this release alone: nothing of an older one is left for the installer.
    StagedUpdate::RemoveOtherEntries(release);

    if (!ModCommon::MakeFolderPath(ProgramFolder::path(QStringLiteral("Update\\download"))))
        return fail(Failure::MarkerFailed);
    const QString marker = StagedUpdate::MarkerPath();
    if (!QFileInfo::exists(marker)) {
        QFile created(marker);
        if (!created.open(QIODevice::WriteOnly | QIODevice::NewOnly)) return fail(Failure::MarkerFailed);
    }
    m_stage = 3;
    SetUpdateStage(3);
}

void frmDownload::restart() {
    QPointer<frmMain> main = frmMain::instance();
    if (main) main->AskBeforeExit = false;
    const QString installer = StagedUpdate::InstallerPath();
    if (QFileInfo(installer).isFile()) {
        // The release is checked again right before its installer runs: a file may have changed
        // since it was copied. A changed one is given up with its update, so that no later start
        // runs it either.
        const QString mismatch =
            m_manifest ? StagedUpdate::ReleaseMismatch(*m_manifest) : QStringLiteral("没有签名清单");
        if (!mismatch.isEmpty()) {
            StagedUpdate::Cancel(mismatch);
        } else if (!Seams::launcher().startProgram(installer, {})) {
            if (main) main->AskBeforeExit = true;
            return fail(Failure::InstallerNotStarted);
        }
    }
    for (QWidget* w : QApplication::topLevelWidgets())
        if (w != main && w != this && w->isVisible()) w->close();
    unload();
    // The main window's close ends the process itself.
    if (main) {
        main->AskBeforeExit = false;
        if (main->close()) return;
    }
    Database::CloseDatabase();
    Seams::process().exitNow(0);
}

void frmDownload::fail(Failure failure) {
    stopTransfers();
    if (!m_keepRunning) return unload();
    const int stage = m_stage;
    const bool blanks = !m_resumedDownload && stage != 3;
    QPointer<frmDownload> self(this);
    const int answer = Seams::messages().show(OnlineUpdate::RetryQuestion(failure, blanks),
                                              Seams::YesNo | Seams::IconQuestion, QStringLiteral("提示"));
    if (!self) return;
    if (answer != Seams::AnswerYes) return unload();
    QTimer::singleShot(0, this, [this, stage] { ResumeUpdateFromStage(stage); });
}

void frmDownload::stopTransfers() {
    delete m_serviceCall;
    delete m_transfer;
}

void frmDownload::unload() {
    m_keepRunning = false;
    stopTransfers();
    // Now, not with the window object: the restart ends the process before that is deleted.
    m_staging.reset();
    close();
}

void frmDownload::cmdCancel_Click() {
    unload();
}

void frmDownload::Inet1_StateChanged(int state) {
    lblstate->setText(OnlineUpdate::TransferStateText(state));
}

void frmDownload::closeEvent(QCloseEvent* event) {
    // However the window goes, the run stops, what is in transfer is aborted and the staged files go.
    m_keepRunning = false;
    stopTransfers();
    m_staging.reset();
    event->accept();
}

bool frmDownload::eventFilter(QObject* watched, QEvent* event) {
    if (HandleEscapeKey(event, [this] { cmdCancel_Click(); })) return true;
    return QWidget::eventFilter(watched, event);
}
