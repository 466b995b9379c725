#include "admin/frmUpdateMethod.h"

#include "admin/EscapeKey.h"
#include "admin/UserRules.h"
#include "core/FailureTrap.h"
#include "core/ModCommon.h"
#include "core/ModSoap.h"
#include "core/ProgramFolder.h"
#include "core/Seams.h"
#include "core/TextCodec.h"
#include "frame/ModTabManager.h"
#include "frame/StartupChecks.h"
#include "frame/frmMain.h"

#include <QFile>
#include <QFileInfo>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QPushButton>
#include <QRadioButton>
#include <QSaveFile>
#include <QVBoxLayout>
#include <stdexcept>

using FailureTrap::Skip;

frmUpdateMethod::frmUpdateMethod(QWidget* parent) : QDialog(parent) {
    setObjectName(QStringLiteral("frmUpdateMethod"));
    setWindowTitle(QStringLiteral("升级模式"));
    setWindowFlag(Qt::WindowContextHelpButtonHint, false);

    auto* rows = new QVBoxLayout(this);
    fraUpdateMethod = new QGroupBox(QStringLiteral("升级模式"), this);
    fraUpdateMethod->setObjectName(QStringLiteral("fraUpdateMethod"));
    auto* options = new QVBoxLayout(fraUpdateMethod);
    const auto option = [&](const QString& caption, const char* name) {
        auto* button = new QRadioButton(caption, fraUpdateMethod);
        button->setObjectName(QLatin1String(name));
        options->addWidget(button);
        return button;
    };
    optManual = option(QStringLiteral("手动升级"), "optManual");
    optAuto = option(QStringLiteral("自动升级"), "optAuto");
    optUdrive = option(QStringLiteral("U盘升级"), "optUdrive");
    optManual->setChecked(true);
    rows->addWidget(fraUpdateMethod);

    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    cmdSave = new QPushButton(QStringLiteral("确定(&N)"), this);
    cmdSave->setObjectName(QStringLiteral("cmdSave"));
    cmdCancel = new QPushButton(QStringLiteral("取消(ESC)"), this);
    cmdCancel->setObjectName(QStringLiteral("cmdCancel"));
    // Enter is not a save: only the button itself (or its access key) saves.
    cmdSave->setAutoDefault(false);
    cmdCancel->setAutoDefault(false);
    buttons->addWidget(cmdSave);
    buttons->addWidget(cmdCancel);
    rows->addLayout(buttons);
    setFixedSize(260, 190);

    setTabOrder(optManual, optAuto);
    setTabOrder(optAuto, optUdrive);
    setTabOrder(optUdrive, cmdSave);
    setTabOrder(cmdSave, cmdCancel);

    connect(cmdSave, &QPushButton::clicked, this, [this] { cmdSave_Click(); });
    connect(cmdCancel, &QPushButton::clicked, this, [this] { cmdCancel_Click(); });

    // The window sees its keys before its controls.
    ModCommon::PreviewKeys(this);

    InitUpdateMethodForm();
}

void frmUpdateMethod::InitUpdateMethodForm() {
    Skip([&] { setWindowIcon(ModCommon::GetAppIcon()); });
    Skip([&] { ModTabManager::ApplyFormStyle(this); });
    Skip([&] {
        switch (OptionOf(ModSoap::GetUpdateMethod())) {
        case 1:
            optAuto->setChecked(true);
            break;
        case 2:
            optUdrive->setChecked(true);
            break;
        default:
            optManual->setChecked(true);
            break;
        }
    });
    Skip([&] { cmdSave->setEnabled(UserRules::IsSupervisor(CurrentUser)); });
    Skip([&] { ModCommon::CenterForm(this); });
}

int frmUpdateMethod::OptionOf(const QString& storedMode) {
    const double value = StartupChecks::numericValue(storedMode);
    if (value == 1) return 1;
    if (value == 2) return 2;
    return 0;
}

void frmUpdateMethod::SaveUpdateMethod(const QString& value) {
    const QString path = ProgramFolder::path(SettingFile());
    if (!QFileInfo::exists(path)) {
        QFile created(path);
        if (!created.open(QIODevice::WriteOnly | QIODevice::NewOnly))
            throw std::runtime_error("the update-mode file cannot be created");
    }
    // A read-only file is made writable first (throws when it cannot).
    ModCommon::SetFileAttr(path, 0);
    // The new line replaces the old one in one step: a failure leaves the old mode in place.
    QSaveFile file(path);
    const QByteArray line = TextCodec::toAnsi(value + QStringLiteral("\r\n"));
    if (!file.open(QIODevice::WriteOnly) || file.write(line) != line.size() || !file.commit())
        throw std::runtime_error("the update-mode file cannot be written");
}

void frmUpdateMethod::cmdSave_Click() {
    // The right is the handler's own, not only the button's.
    if (!UserRules::IsSupervisor(CurrentUser)) return;
    QString value = QStringLiteral("0");
    if (optManual->isChecked())
        value = QStringLiteral("0");
    else if (optAuto->isChecked())
        value = QStringLiteral("1");
    else if (optUdrive->isChecked())
        value = QStringLiteral("2");
    try {
        SaveUpdateMethod(value);
    } catch (...) {
        ModCommon::ShowMsg(QStringLiteral("保存升级模式出错！"), Seams::OkOnly);
        return;
    }
    // Only once the file holds the mode does the main window's timer follow it.
    if (frmMain* main = frmMain::instance()) main->AutoUpdateEnabled = StartupChecks::isAutoUpdateMode(value);
    ModCommon::ShowMsg(QStringLiteral("保存成功！"), Seams::OkOnly);
    accept();
}

void frmUpdateMethod::cmdCancel_Click() {
    reject();
}

bool frmUpdateMethod::eventFilter(QObject* watched, QEvent* event) {
    if (HandleEscapeKey(event, [this] { cmdCancel_Click(); })) return true;
    return QDialog::eventFilter(watched, event);
}
