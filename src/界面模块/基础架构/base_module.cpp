/*
 * Carries the shared life of a page from construction to deletion. Initialisation runs the page's
 * hooks once and turns what they throw into a log line, a signal and a status text. Loading and
 * error calls all pass through the same status and progress updates, which also emit the signals.
 * Cleanup cancels the background tasks and drops the merged refresh data. Separately, one static
 * pointer holds the place for the next page, which scope objects set and put back.
 */
#include "界面模块/基础架构/base_module.h"

#include "界面模块/基础架构/滚轮需聚焦.h"

#include <QEvent>
#include <QLabel>
#include <QProgressBar>
#include <QTimer>
#include <QVBoxLayout>

#include <exception>

namespace base_module {

QString 配置文本(const 页面配置& config) {
  const auto yes_no = [](bool value) {
    return value ? QStringLiteral("true") : QStringLiteral("false");
  };
  return QStringLiteral(
             "{'auto_refresh': %1, 'refresh_interval': %2, 'cache_enabled': %3, "
             "'max_cache_size': %4}")
      .arg(yes_no(config.auto_refresh))
      .arg(config.refresh_interval)
      .arg(yes_no(config.cache_enabled))
      .arg(config.max_cache_size);
}

// Returned by reference so that the scope object can overwrite it. The QPointer turns null if the
// widget is destroyed meanwhile.
QPointer<QWidget>& 构造所在() {
  static QPointer<QWidget> place;
  return place;
}

}  // namespace base_module

// The outer place is saved before the body overwrites it, so nested scopes restore one another in
// reverse order.
页面构造所在::页面构造所在(QWidget* place) : m_previous(base_module::构造所在()) {
  base_module::构造所在() = place;
}

页面构造所在::~页面构造所在() { base_module::构造所在() = m_previous; }

QWidget* 页面构造所在::取出() { return std::exchange(base_module::构造所在(), nullptr).data(); }

BaseModule::BaseModule(QWidget* parent) : QWidget(parent), logger(获取日志器("Module.BaseModule")) {
  启用滚轮需聚焦();
  main_layout = new QVBoxLayout(this);
  m_status_label = new QLabel(QStringLiteral("模块准备中..."), this);
  // Status texts come from workers and servers: never read them as markup.
  m_status_label->setTextFormat(Qt::PlainText);
  m_status_label->setStyleSheet(QStringLiteral("color: #666666; font-size: 12px; padding: 5px;"));
  m_progress_bar = new QProgressBar(this);
  m_progress_bar->setVisible(false);
  m_progress_bar->setStyleSheet(QStringLiteral(
      "QProgressBar { border: 1px solid #cccccc; border-radius: 3px; text-align: center; "
      "font-size: 11px; }\n"
      "QProgressBar::chunk { background-color: #4CAF50; border-radius: 2px; }\n"));
  main_layout->addWidget(m_status_label);
  main_layout->addWidget(m_progress_bar);
}

BaseModule::~BaseModule() {
  // A virtual call would not reach the page's class from here any more, and an exception leaving a
  // destructor would end the program.
  try {
    BaseModule::cleanup();
  } catch (...) {
  }
}

void BaseModule::initialize() {
  if (m_initialize_called) {
    return;
  }
  // Set before the hooks run, so a failed initialisation is not tried again by a second call.
  m_initialize_called = true;
  // In the constructor metaObject() still answers for the base class, so the logger can take the
  // page's real class name only now.
  logger = 获取日志器(QStringLiteral("Module.") + QString::fromLatin1(metaObject()->className()));
  logger->info("正在初始化模块: {}", m_module_name);
  QString failure;
  try {
    init_ui();
    init_config();
    init_threads();
  } catch (const std::exception& error) {
    failure = QString::fromUtf8(error.what());
  } catch (...) {
    failure = QStringLiteral("未知错误");
  }
  // Null means that nothing was thrown. An exception with an empty message gives an empty but
  // non-null text and still counts as a failure.
  if (failure.isNull()) {
    m_initialized = true;
    update_status(QStringLiteral("模块初始化完成"));
    logger->info("模块初始化完成: {}", m_module_name);
    return;
  }
  const QString message = QStringLiteral("模块初始化失败: ") + failure;
  logger->error("{}", message);
  Q_EMIT error_occurred(message);
  m_status_label->setVisible(true);
  update_status(message);
}

void BaseModule::init_config() { m_config = 页面配置{}; }

void BaseModule::init_threads() {}

std::optional<页面刷新上下文> BaseModule::get_data() const { return m_data; }

// Code and name fall back separately, each to the kept value when it is empty. Without an earlier
// context they are stored as given.
void BaseModule::记录刷新上下文(const 页面刷新上下文& context) {
  页面刷新上下文 merged = context;
  if (m_data) {
    if (merged.lottery_type.isEmpty()) {
      merged.lottery_type = m_data->lottery_type;
    }
    if (merged.lottery_name.isEmpty()) {
      merged.lottery_name = m_data->lottery_name;
    }
  }
  m_data = merged;
}

void BaseModule::set_config(const 页面配置& config) {
  m_config = config;
  logger->info("模块配置已更新: {}", base_module::配置文本(config));
}

页面配置 BaseModule::get_config() const { return m_config; }

void BaseModule::update_status(const QString& status) {
  m_status_label->setText(status);
  Q_EMIT status_changed(status);
  logger->debug("{}", status);
}

void BaseModule::update_progress(int value) {
  if (value > 0) {
    m_progress_bar->setVisible(true);
  }
  m_progress_bar->setValue(value);
  Q_EMIT progress_changed(value);
  // The page is the timer's context object, so the callback is dropped if the page is destroyed
  // within that second.
  if (value >= 100) {
    // A new run that started within the second keeps its bar.
    QTimer::singleShot(1000, this, [this] {
      if (m_progress_bar->value() >= 100) {
        m_progress_bar->setVisible(false);
      }
    });
  }
}

void BaseModule::start_loading(const QString& message) {
  m_loading = true;
  update_status(message);
  // update_progress(0) does not show the bar, so it is shown here.
  m_progress_bar->setVisible(true);
  update_progress(0);
}

void BaseModule::stop_loading(const QString& message) {
  m_loading = false;
  update_status(message);
  update_progress(100);
}

void BaseModule::handle_error(const QString& message) {
  logger->error("{}", message);
  Q_EMIT error_occurred(message);
  // A failure ends loading like a success does: the bar goes to 100 and hides after a second.
  stop_loading(QStringLiteral("错误: ") + message);
}

void BaseModule::停止工作() { worker_thread.取消全部(); }

void BaseModule::cleanup() {
  try {
    // Read before the next two steps, which cancel the tasks and drop the data it looks at.
    const bool had_work = worker_thread.有任务() || m_data.has_value();
    停止工作();
    m_data.reset();
    if (had_work || !m_cleaned_once) {
      logger->info("模块资源清理完成: {}", m_module_name);
    }
    m_cleaned_once = true;
  } catch (const std::exception& error) {
    logger->error("模块资源清理失败: {}", error.what());
  }
}

bool BaseModule::event(QEvent* event) {
  // deleteLater reaches the complete object here, so the page's own cleanup runs.
  if (event->type() == QEvent::DeferredDelete) {
    // Exceptions stop here so that the base handler below still deletes the page.
    try {
      cleanup();
    } catch (...) {
    }
  }
  return QWidget::event(event);
}
