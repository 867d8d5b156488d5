/*
 * Runs the user's side of a software update, from the first prompt through the download to
 * starting the installer. The confirm functions only report which way their dialog was closed.
 * download_update_package_blocking() keeps a progress dialog in exec() while
 * SoftwareUpdateDownloadThread reports progress, the finished path or an error through signals.
 * launch_update_installer() starts the package and ends this program, and open_update_page() sends
 * the user to a web page instead. The dialogs share one builder class, and process starts, the
 * browser, messages and quitting go through one table of operations.
 */
#include "界面模块/通用组件/software_update_helper.h"

#include "common/后台任务.h"
#include "common/用户提示转换器.h"
#include "界面模块/主题配置.h"
#include "界面模块/基础架构/页面交接接口.h"
#include "界面模块/通用组件/消息弹窗.h"
#include "网络数据平台/软件更新下载.h"

#include <QApplication>
#include <QDesktopServices>
#include <QDir>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QLabel>
#include <QPointer>
#include <QProcess>
#include <QProgressBar>
#include <QPushButton>
#include <QUrl>
#include <QVBoxLayout>

#include <memory>

namespace {

using 主题 = 主题配置;

QString 标签样式(int px, const QString& color, int weight = 400) {
  return QStringLiteral("color: %1; font-size: %2px; font-weight: %3; background: transparent;")
      .arg(color)
      .arg(px)
      .arg(weight);
}

enum class 按钮类型 { 次要, 主要, 危险 };

// The base string opens the QPushButton rule without closing it. Each branch adds its own
// declarations and the closing brace, so base is not a valid sheet by itself and a new kind must
// close the rule too.
QString 按钮样式(按钮类型 kind) {
  const QString base =
      QStringLiteral("QPushButton { font-size: 13px; min-height: 34px; border-radius: 6px; ");
  if (kind == 按钮类型::主要) {
    return base + QStringLiteral(
                      "background: %1; border: 1px solid %1; color: #06131f; font-weight: 700;"
                      " padding: 0px 18px; }"
                      "QPushButton:hover { background: #34d681; border-color: #6ff0a8; }"
                      "QPushButton:pressed { background: %2; color: %3; }")
                      .arg(主题::成功色, 主题::成功色深, 主题::文本色);
  }
  if (kind == 按钮类型::危险) {
    return base + QStringLiteral(
                      "background: %1; border: 1px solid %2; color: %2; font-weight: 700;"
                      " padding: 0px 18px; }"
                      "QPushButton:hover { background: #301626; color: %3; }"
                      "QPushButton:pressed { background: %4; color: %3; }")
                      .arg(主题::输入框色, 主题::错误色, 主题::文本色, 主题::错误色深);
  }
  return base + QStringLiteral(
                    "background: %1; border: 1px solid %2; color: %3; padding: 0px 16px; }"
                    "QPushButton:hover { border-color: %4; color: %5; background: %6; }"
                    "QPushButton:pressed { background: %7; }")
                    .arg(主题::输入框色, 主题::边框色, 主题::次要文本色, 主题::主色, 主题::文本色,
                         主题::按钮悬停色, 主题::按钮选中色);
}

// One caption and value box in the chip row. An empty color falls back to the normal text colour.
struct 芯片 {
  QString caption;
  QString value;
  QString color;
};

// accepts decides both what a click does, accept() or reject(), and whether the button becomes the
// dialog's default for Enter.
struct 按钮 {
  QString text;
  int width;
  按钮类型 kind;
  bool accepts;
};

// The frame every update dialog shares: header box, chip row, then the
// rows the caller adds, then the buttons.
class 升级对话框构造 {
 public:
  // The builder keeps only a raw pointer, and the widgets it creates end up owned by the dialog,
  // so it can be a local variable that goes away while the dialog lives on. Rows appear in the
  // order in which the methods are called.
  升级对话框构造(QDialog* dialog, const QString& title, QSize size) : m_dialog(dialog) {
    dialog->setWindowTitle(title);
    dialog->setWindowFlags(Qt::Dialog | Qt::FramelessWindowHint);
    dialog->setModal(true);
    dialog->setObjectName(QStringLiteral("updateDialog"));
    dialog->setStyleSheet(QStringLiteral("QDialog#updateDialog { background: %1; border: 1px solid "
                                         "%2; border-radius: %3px; font-family: '%4'; }"
                                         "QLabel { color: %5; background: transparent; }")
                              .arg(主题::面板色, 主题::边框亮色)
                              .arg(主题::圆角中)
                              .arg(主题::字体族, 主题::文本色));
    m_layout = new QVBoxLayout(dialog);
    m_layout->setContentsMargins(18, 16, 18, 16);
    m_layout->setSpacing(12);
    // Only stored here; 完成() applies it once the rows exist.
    m_size = size;
  }

  void 标题(const QString& title, const QString& subtitle) {
    auto* box = new QFrame(m_dialog);
    box->setObjectName(QStringLiteral("updateHeader"));
    box->setStyleSheet(QStringLiteral("QFrame#updateHeader { background: %1; border: 1px solid %2;"
                                      " border-radius: 6px; }")
                           .arg(主题::背景色, 主题::边框色));
    auto* layout = new QVBoxLayout(box);
    layout->setContentsMargins(16, 12, 16, 12);
    layout->setSpacing(6);
    auto* head = new QLabel(title, box);
    head->setObjectName(QStringLiteral("updateTitle"));
    head->setStyleSheet(标签样式(17, 主题::文本色, 800));
    auto* sub = new QLabel(subtitle, box);
    sub->setObjectName(QStringLiteral("updateSubtitle"));
    sub->setWordWrap(true);
    sub->setStyleSheet(标签样式(12, 主题::次要文本色));
    layout->addWidget(head);
    layout->addWidget(sub);
    m_layout->addWidget(box);
  }

  // Each chip has an expanding size policy, so the chips share the width of the row.
  void 芯片行(const std::vector<芯片>& chips) {
    auto* row = new QHBoxLayout;
    row->setSpacing(10);
    for (const 芯片& chip : chips) {
      auto* box = new QFrame(m_dialog);
      box->setObjectName(QStringLiteral("updateChip"));
      box->setMinimumHeight(48);
      box->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);
      box->setStyleSheet(QStringLiteral("QFrame#updateChip { background: %1; border: 1px solid %2;"
                                        " border-radius: 6px; }")
                             .arg(主题::输入框色, 主题::边框色));
      auto* layout = new QVBoxLayout(box);
      layout->setContentsMargins(10, 7, 10, 7);
      layout->setSpacing(2);
      auto* caption = new QLabel(chip.caption, box);
      caption->setStyleSheet(标签样式(11, 主题::次要文本色));
      auto* value = new QLabel(chip.value, box);
      value->setObjectName(QStringLiteral("updateChipValue"));
      // Versions and file names come from outside this code, and plain text keeps any markup in
      // them from being rendered.
      value->setTextFormat(Qt::PlainText);
      value->setStyleSheet(标签样式(13, chip.color.isEmpty() ? 主题::文本色 : chip.color, 700));
      layout->addWidget(caption);
      layout->addWidget(value);
      row->addWidget(box);
    }
    m_layout->addLayout(row);
  }

  QLabel* 提示(const QString& text) {
    auto* hint = new QLabel(text, m_dialog);
    hint->setObjectName(QStringLiteral("updateHint"));
    hint->setWordWrap(true);
    hint->setStyleSheet(标签样式(12, 主题::次要文本色));
    m_layout->addWidget(hint);
    return hint;
  }

  void 添加(QWidget* widget) { m_layout->addWidget(widget); }
  void 添加(QLayout* layout) { m_layout->addLayout(layout); }

  void 按钮行(const std::vector<按钮>& buttons) {
    auto* row = new QHBoxLayout;
    row->addStretch();
    for (const 按钮& item : buttons) {
      auto* button = new QPushButton(item.text, m_dialog);
      button->setFixedWidth(item.width);
      button->setStyleSheet(按钮样式(item.kind));
      // A button only closes the dialog with a result. What follows from that result is up to the
      // code that called exec().
      QObject::connect(button, &QPushButton::clicked, m_dialog,
                       item.accepts ? &QDialog::accept : &QDialog::reject);
      if (item.accepts) {
        button->setDefault(true);
      }
      row->addWidget(button);
    }
    m_layout->addLayout(row);
  }

  // Must be the last call, because minimumSizeHint() counts only the rows added so far. The
  // requested size is a lower bound: 560 × 348 with a hint of 600 × 330 gives 600 × 348, so longer
  // text widens the dialog instead of being cut off.
  void 完成() {
    m_dialog->setMinimumSize(m_size.expandedTo(m_dialog->minimumSizeHint()));
    m_dialog->resize(m_dialog->minimumSize());
  }

 private:
  QDialog* m_dialog;
  QVBoxLayout* m_layout = nullptr;
  QSize m_size;
};

// A waiting step matches neither branch and keeps the muted text and border colours.
QString 步骤样式(更新步骤状态 state) {
  QString text = 主题::次要文本色;
  QString border = 主题::边框色;
  if (state == 更新步骤状态::进行中) {
    text = 主题::主色浅;
    border = 主题::主色;
  } else if (state == 更新步骤状态::完成) {
    text = 主题::成功色;
    border = 主题::成功色;
  }
  return QStringLiteral(
             "color: %1; background: %2; border: 1px solid %3; border-radius: 6px;"
             " padding: 5px 8px; font-size: 12px; font-weight: 700;")
      .arg(text, 主题::输入框色, border);
}

// Uses 1024-based megabytes, so 5242880 bytes give 5.0.
double 兆字节(qint64 bytes) { return static_cast<double>(bytes) / 1024.0 / 1024.0; }

}  // namespace

// The table is created on first use and shared by the whole program. It is returned as a non-const
// reference, so an entry that a caller replaces is used by later calls as well. The lambdas are
// matched to the members by position and must stay in that order.
软件升级外部操作& 软件升级外部操作入口() {
  static 软件升级外部操作 operations{
      [](const QString& program, const QStringList& arguments, const QString& folder) {
        return QProcess::startDetached(program, arguments, folder);
      },
      [](const QString& url) { return QDesktopServices::openUrl(QUrl(url)); },
      [](QWidget* parent, const QString& title, const QString& text, const QString& kind) {
        show_styled_message(parent, title, text, kind);
      },
      [] { QCoreApplication::quit(); }};
  return operations;
}

// The fallback for open_update_page() when the check result names no page.
QString 内置官方下载页面地址() { return QStringLiteral("https://www.velquaai.com/download"); }

// " 1.2.0 " becomes "V1.2.0", while "v1.2.0" is kept as it is, so the prefix is not doubled. A
// blank version is shown as 未知.
QString 版本显示文本(const QString& version) {
  const QString text = version.trimmed();
  if (text.isEmpty()) {
    return QStringLiteral("未知");
  }
  return text.startsWith(QLatin1Char('V'), Qt::CaseInsensitive) ? text : QStringLiteral("V") + text;
}

// ---- Download ----

SoftwareUpdateDownloadThread::SoftwareUpdateDownloadThread(const QString& download_url,
                                                           const QString& expected_sha256,
                                                           const QString& latest_version,
                                                           QObject* parent)
    : QObject(parent),
      m_url(download_url.trimmed()),
      m_sha256(expected_sha256.trimmed().toLower()),
      m_version(latest_version.trimmed().isEmpty() ? QStringLiteral("latest")
                                                   : latest_version.trimmed()),
      m_folder(升级下载目录()) {}

// Asks a transfer that is still running to stop when its owner goes away, for example together
// with the dialog that is its parent.
SoftwareUpdateDownloadThread::~SoftwareUpdateDownloadThread() { m_token.请求取消(); }

// The job gets copies of the URL, hash, version and folder, so it need not read the object's
// fields while it runs. It ends in either download_finished or download_failed, and m_running is
// cleared before the signal so that a receiver already sees the final state.
void SoftwareUpdateDownloadThread::start() {
  m_running = true;
  QPointer<SoftwareUpdateDownloadThread> self(this);
  const 后台任务::投递目标 post(this);
  const QString url = m_url;
  const QString sha = m_sha256;
  const QString version = m_version;
  const QString folder = m_folder;
  后台任务::运行(
      this,
      [self, post, url, sha, version, folder](const 取消令牌& token) {
        // Progress is handed to post instead of being emitted directly. The QPointer is tested
        // when the posted call runs, not when it is queued, because the object may have been
        // destroyed in between.
        const auto progress = [self, post](qint64 received, qint64 total) {
          post([self, received, total] {
            if (self) {
              Q_EMIT self->download_progress(received, total);
            }
          });
        };
        return 下载升级安装包(url, sha, version, progress, token, folder);
      },
      [this](const QString& path) {
        m_running = false;
        Q_EMIT download_finished(path);
      },
      [this](std::exception_ptr error) {
        m_running = false;
        QString message;
        // Rethrowing is the way to get at the type inside an exception_ptr. A std::exception adds
        // its details to the message, while anything else gets the general text for the same
        // operation.
        try {
          std::rethrow_exception(error);
        } catch (const std::exception& failure) {
          message = 生成操作失败提示(QStringLiteral("下载升级安装包"), failure);
        } catch (...) {
          message = 生成操作失败提示(QStringLiteral("下载升级安装包"));
        }
        Q_EMIT download_failed(message);
      },
      m_token);
}

// Returns at once without waiting for the transfer to end: m_running turns false as soon as the
// stop is requested.
void SoftwareUpdateDownloadThread::request_stop() {
  m_token.请求取消();
  m_running = false;
}

// ---- Dialogs ----

QDialog* create_force_update_dialog(QWidget* parent, const 软件更新检查结果& result) {
  // The dialog is returned without being shown. The caller owns it and may delete it before the
  // parent, since a destroyed QObject removes itself from its parent's children.
  auto* dialog = new QDialog(parent);
  升级对话框构造 build(dialog, QStringLiteral("需要升级"), QSize(560, 348));
  // This one flag steers the method chip, the hint and the confirm button's text, so the three
  // agree. A URL made only of spaces counts as missing and leads to the website wording.
  const bool direct = !result.download_url.trimmed().isEmpty();
  // force_update changes only the wording. Either way the dialog offers leaving or upgrading, with
  // no choice to postpone.
  build.标题(
      result.force_update ? QStringLiteral("需要升级后继续使用")
                          : QStringLiteral("发现新版本，请先升级"),
      result.force_update
          ? QStringLiteral("当前版本已经低于官方最低支持版本。为了保证数据接口、升级安全和运行稳"
                           "定，请先完成升级。")
          : QStringLiteral("为了避免旧版本继续遇到已修复的问题，本次启动需要先升级到最新版。"));
  build.芯片行(
      {{QStringLiteral("当前版本"), 版本显示文本(result.current_version), 主题::警告色},
       {QStringLiteral("最新版本"), 版本显示文本(result.latest_version), 主题::成功色},
       {QStringLiteral("升级方式"),
        direct ? QStringLiteral("软件内自动升级") : QStringLiteral("打开官网升级"), 主题::主色浅}});
  auto* note =
      new QLabel(QStringLiteral("本次升级用于提升软件稳定性和升级体验。请放心升级。"), dialog);
  note->setObjectName(QStringLiteral("updateNote"));
  note->setWordWrap(true);
  note->setStyleSheet(QStringLiteral("color: %1; background: %2; border: 1px solid %3;"
                                     " border-radius: 6px; padding: 10px 12px; font-size: 12px;")
                          .arg(主题::文本色, 主题::输入框色, 主题::边框色));
  build.添加(note);
  build.提示(direct ? QStringLiteral(
                          "点击“立即升级”后，软件会下载官方安装包、完成安全校验，并自动完成升级。")
                    : QStringLiteral("点击“打开官网”后，请下载安装最新版再重新打开软件。"));
  build.按钮行({{QStringLiteral("退出软件"), 112, 按钮类型::危险, false},
                {direct ? QStringLiteral("立即升级") : QStringLiteral("打开官网"), 128,
                 按钮类型::主要, true}});
  build.完成();
  return dialog;
}

// False covers both the exit button and Esc, as both reject the dialog. The unique_ptr frees the
// dialog on return instead of leaving it with the parent.
bool confirm_force_update(QWidget* parent, const 软件更新检查结果& result) {
  std::unique_ptr<QDialog> dialog(create_force_update_dialog(parent, result));
  return dialog->exec() == QDialog::Accepted;
}

// Builds the dialog in its connecting state: the first step active, the other two waiting and the
// bar at 0. Without a result the header leaves out the target version. There is no button row, so
// the dialog closes through the code that runs the download or through Esc, which rejects it.
UpdateDownloadDialog::UpdateDownloadDialog(QWidget* parent,
                                           const std::optional<软件更新检查结果>& result)
    : QDialog(parent) {
  升级对话框构造 build(this, QStringLiteral("软件升级"), QSize(560, 330));
  build.标题(result ? QStringLiteral("正在升级到 ") + 版本显示文本(result->latest_version)
                    : QStringLiteral("正在下载升级安装包"),
             QStringLiteral("正在从官方通道下载安装包，下载完成后会自动进行安全校验。"));
  build.芯片行({{QStringLiteral("安装包"), QStringLiteral("官方发布"), 主题::主色浅},
                {QStringLiteral("安全校验"), QStringLiteral("官方核验"), 主题::成功色},
                {QStringLiteral("完成后"), QStringLiteral("启动安装程序"), 主题::强调色}});
  auto* steps = new QHBoxLayout;
  steps->setSpacing(8);
  const QString names[3] = {QStringLiteral("1 下载"), QStringLiteral("2 校验"),
                            QStringLiteral("3 安装")};
  for (int i = 0; i < 3; ++i) {
    // The label has to exist before 设置步骤状态() is called, because that method styles it straight
    // away.
    m_step_labels[i] = new QLabel(names[i], this);
    steps->addWidget(m_step_labels[i]);
    设置步骤状态(i, i == 0 ? 更新步骤状态::进行中 : 更新步骤状态::等待);
  }
  steps->addStretch();
  build.添加(steps);
  m_status_label = new QLabel(QStringLiteral("正在连接官方下载通道..."), this);
  m_status_label->setStyleSheet(标签样式(13, 主题::主色浅, 700));
  m_status_label->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
  build.添加(m_status_label);
  m_progress_bar = new QProgressBar(this);
  m_progress_bar->setRange(0, 100);
  m_progress_bar->setValue(0);
  m_progress_bar->setTextVisible(true);
  m_progress_bar->setFixedHeight(18);
  m_progress_bar->setStyleSheet(
      QStringLiteral("QProgressBar { background: %1; border: 1px solid %2; border-radius: 6px;"
                     " color: %3; text-align: center; }"
                     "QProgressBar::chunk { background: %4; border-radius: 5px; }")
          .arg(主题::输入框色, 主题::边框色, 主题::文本色, 主题::成功色));
  build.添加(m_progress_bar);
  m_detail_label =
      build.提示(QStringLiteral("请保持软件打开，升级包下载完成后会自动进入安装准备。"));
  build.完成();
}

// index must be 0, 1 or 2, for download, verification and installation; it is not checked. State
// and look are changed together here so that they cannot drift apart.
void UpdateDownloadDialog::设置步骤状态(int index, 更新步骤状态 state) {
  m_step_states[index] = state;
  m_step_labels[index]->setStyleSheet(步骤样式(state));
}

UpdateDownloadDialog* create_update_download_dialog(QWidget* parent,
                                                    const std::optional<软件更新检查结果>& result) {
  return new UpdateDownloadDialog(parent, result);
}

// Chooses between a percentage and a busy bar for each report, so it can switch when the total
// becomes known later.
void UpdateDownloadDialog::显示下载进度(qint64 downloaded, qint64 total) {
  if (total > 0) {
    // 26214400 of 104857600 bytes give 25. The multiplication comes first because dividing first
    // would give 0 until the end, and the clamp keeps a count beyond the announced total at 100.
    const int percent = static_cast<int>(std::clamp<qint64>(downloaded * 100 / total, 0, 100));
    // Setting the range again leaves the busy mode that an earlier report without a total may have
    // switched on.
    m_progress_bar->setRange(0, 100);
    m_progress_bar->setValue(percent);
    m_status_label->setText(QStringLiteral("已下载 %1 MB / %2 MB")
                                .arg(兆字节(downloaded), 0, 'f', 1)
                                .arg(兆字节(total), 0, 'f', 1));
    m_detail_label->setText(
        QStringLiteral("下载完成后将自动核对安装包指纹，避免损坏文件继续安装。"));
    // Integer division rounds down, so 100 is reached only when the received bytes equal or exceed
    // the total. Verification is shown as running from then on, not as passed.
    if (percent >= 100) {
      设置步骤状态(0, 更新步骤状态::完成);
      设置步骤状态(1, 更新步骤状态::进行中);
      m_status_label->setText(QStringLiteral("下载完成，正在校验安装包..."));
    }
    return;
  }
  m_progress_bar->setRange(0, 0);  // busy: the size is unknown
  m_status_label->setText(QStringLiteral("已下载 %1 MB").arg(兆字节(downloaded), 0, 'f', 1));
  m_detail_label->setText(QStringLiteral("服务器暂未返回总大小，正在持续接收安装包数据。"));
}

// Sets all three steps rather than just the last, because a download of unknown size never reaches
// the 100 percent branch. Restoring the 0 to 100 range also stops the busy animation.
void UpdateDownloadDialog::标记安装包已校验() {
  设置步骤状态(0, 更新步骤状态::完成);
  设置步骤状态(1, 更新步骤状态::完成);
  设置步骤状态(2, 更新步骤状态::进行中);
  m_status_label->setText(QStringLiteral("校验通过，正在准备启动安装程序..."));
  m_detail_label->setText(
      QStringLiteral("安装程序启动后，当前软件会自动退出；升级完成后会重新打开新版软件。"));
  m_progress_bar->setRange(0, 100);
  m_progress_bar->setValue(100);
}

// A null dialog is ignored, so a caller can report progress without a window.
void update_download_progress(UpdateDownloadDialog* dialog, qint64 downloaded, qint64 total) {
  if (dialog != nullptr) {
    dialog->显示下载进度(downloaded, total);
  }
}

void mark_update_package_verified(UpdateDownloadDialog* dialog) {
  if (dialog != nullptr) {
    dialog->标记安装包已校验();
  }
}

// The caller owns the returned dialog, as with create_force_update_dialog(). The location chip
// shows only the file name, since a full path would force the dialog wider.
QDialog* create_install_update_dialog(QWidget* parent, const 软件更新检查结果& result,
                                      const QString& installer_path) {
  auto* dialog = new QDialog(parent);
  升级对话框构造 build(dialog, QStringLiteral("升级包已准备好"), QSize(540, 282));
  build.标题(QStringLiteral("升级包已准备好"),
             QStringLiteral("官方安装包已下载完成，并且校验通过。"));
  build.芯片行({{QStringLiteral("目标版本"), 版本显示文本(result.latest_version), 主题::成功色},
                {QStringLiteral("保存位置"), QFileInfo(installer_path).fileName(), 主题::主色浅}});
  build.提示(QStringLiteral(
      "点击“立即安装”会启动安装程序，当前软件将退出；升级完成后会重新打开新版软件。"));
  build.按钮行({{QStringLiteral("稍后安装"), 112, 按钮类型::次要, false},
                {QStringLiteral("立即安装"), 128, 按钮类型::主要, true}});
  build.完成();
  return dialog;
}

// True only for the install button. False means install later, and the package at installer_path
// is left untouched here.
bool confirm_install_update(QWidget* parent, const 软件更新检查结果& result,
                            const QString& installer_path) {
  std::unique_ptr<QDialog> dialog(create_install_update_dialog(parent, result, installer_path));
  return dialog->exec() == QDialog::Accepted;
}

// Returns the package path on success and nullopt otherwise. A failure shows a warning first,
// while a dialog dismissed by the user returns without a message. It blocks in a nested event
// loop, which keeps the window painting and lets the signals arrive.
std::optional<QString> download_update_package_blocking(QWidget* parent,
                                                        const 软件更新检查结果& result) {
  std::unique_ptr<UpdateDownloadDialog> dialog(create_update_download_dialog(parent, result));
  // Owned by the dialog, so it is destroyed together with it and needs no delete here.
  auto* download = new SoftwareUpdateDownloadThread(result.download_url, result.sha256,
                                                    result.latest_version, dialog.get());
  std::optional<QString> path;
  std::optional<QString> failure;
  UpdateDownloadDialog* shown = dialog.get();
  QObject::connect(
      download, &SoftwareUpdateDownloadThread::download_progress, shown,
      [shown](qint64 received, qint64 total) { update_download_progress(shown, received, total); });
  // The handlers write to local variables by reference, which works because this function is still
  // inside exec() when they run. The result is stored before accept() or reject() ends that loop.
  QObject::connect(download, &SoftwareUpdateDownloadThread::download_finished, shown,
                   [&path, shown](const QString& file) {
                     path = file;
                     mark_update_package_verified(shown);
                     shown->accept();
                   });
  QObject::connect(download, &SoftwareUpdateDownloadThread::download_failed, shown,
                   [&failure, shown](const QString& message) {
                     failure = message;
                     shown->reject();
                   });
  // Has to come before exec(), which does not return until the dialog is closed.
  download->start();
  dialog->exec();
  // Dismissed while running: the transfer stops and leaves no file behind.
  download->request_stop();
  if (path) {
    return path;
  }
  if (failure) {
    软件升级外部操作入口().提示(parent, QStringLiteral("下载失败"),
                                *failure + QStringLiteral("\n\n请稍后重试，或到官网下载安装包。"),
                                QStringLiteral("warning"));
  }
  return std::nullopt;
}

// Returns true only after the installer was started and this program was told to quit. Every check
// that can refuse comes before the process start, so a false from those checks leaves the program
// running as it was.
bool launch_update_installer(QWidget* parent, const QString& installer_path) {
  软件升级外部操作& outside = 软件升级外部操作入口();
  // isFile() turns down a folder as well as a missing path.
  if (!QFileInfo(installer_path).isFile()) {
    outside.提示(parent, QStringLiteral("软件升级"),
                 QStringLiteral("安装包文件不存在，请重新检查更新。"), QStringLiteral("warning"));
    return false;
  }
  try {
    // The parent may or may not implement the guard interface. The cast gives null for a window
    // that does not, and for a null parent, and the check is then skipped.
    if (auto* betting = dynamic_cast<自动投注守卫*>(parent);
        betting != nullptr && betting->自动投注运行中禁止退出()) {
      return false;  // the window has told the user why
    }
    const QString folder = 升级启动器目录();
    QDir().mkpath(folder);
    // Started directly by its absolute path with an argument vector; it
    // waits for this process itself before it replaces any file.
    const bool started =
        outside.启动后台进程(QFileInfo(installer_path).absoluteFilePath(),
                             升级安装程序参数(QCoreApplication::applicationPid()), folder);
    if (!started) {
      throw 系统错误(QStringLiteral("无法启动升级安装程序"));
    }
    // The mark is set before close(), so a window that supports it already has it when its close
    // event arrives. Both steps wait until the installer has started, because a failed start must
    // leave the window open.
    if (auto* exit = dynamic_cast<应用退出请求*>(parent)) {
      exit->标记为退出();
    }
    if (parent != nullptr) {
      parent->close();
    }
    // The default operation is QCoreApplication::quit(), which ends the event loop and not the
    // process on the spot, so the caller still receives the return value.
    outside.结束程序();
    return true;
  } catch (const std::exception& error) {
    outside.提示(parent, QStringLiteral("软件升级"),
                 生成操作失败提示(QStringLiteral("启动升级安装程序"), error),
                 QStringLiteral("critical"));
    return false;
  }
}

// Prefers the page named in the check result and falls back to the built-in one. If the page
// cannot be opened, the message includes the address so that the user can type it in.
void open_update_page(QWidget* parent, const 软件更新检查结果& result) {
  QString url = result.download_page_url.trimmed();
  if (url.isEmpty()) {
    url = 内置官方下载页面地址();
  }
  软件升级外部操作& outside = 软件升级外部操作入口();
  // An address without a scheme yields an empty string here and so goes to the message. The ||
  // below stops at a rejected scheme, which means that 打开网址 is not called for it at all.
  const QString scheme = QUrl(url).scheme().toLower();
  // Only web addresses go to the desktop handler, never a file or a program.
  if ((scheme != QStringLiteral("https") && scheme != QStringLiteral("http")) ||
      !outside.打开网址(url)) {
    outside.提示(parent, QStringLiteral("软件升级"),
                 QStringLiteral("无法打开浏览器，请手动访问：") + url, QStringLiteral("warning"));
  }
}
