#include "界面模块/基础架构/base_module.h"

#include <QEvent>
#include <QLabel>
#include <QProgressBar>
#include <QTimer>
#include <QVBoxLayout>

#include <exception>

namespace {

QString 变体文本(const QVariantMap& map) {
  QStringList parts;
  for (auto it = map.constBegin(); it != map.constEnd(); ++it) {
    parts << QStringLiteral("'%1': %2").arg(it.key(), it.value().toString());
  }
  return QStringLiteral("{") + parts.join(QStringLiteral(", ")) + QStringLiteral("}");
}

}  // namespace

BaseModule::BaseModule(QWidget* parent) : QWidget(parent), logger(获取日志器("Module.BaseModule")) {
  main_layout = new QVBoxLayout(this);
  status_label = new QLabel(QStringLiteral("模块准备中..."), this);
  // Status texts come from workers and servers: never read them as markup.
  status_label->setTextFormat(Qt::PlainText);
  status_label->setStyleSheet(QStringLiteral("color: #666666; font-size: 12px; padding: 5px;"));
  progress_bar = new QProgressBar(this);
  progress_bar->setVisible(false);
  progress_bar->setStyleSheet(QStringLiteral(
      "QProgressBar { border: 1px solid #cccccc; border-radius: 3px; text-align: center; "
      "font-size: 11px; }\n"
      "QProgressBar::chunk { background-color: #4CAF50; border-radius: 2px; }\n"));
  main_layout->addWidget(status_label);
  main_layout->addWidget(progress_bar);
}

BaseModule::~BaseModule() {
  try {
    BaseModule::cleanup();
  } catch (...) {
  }
}

void BaseModule::initialize() {
  if (m_initialize_called) {
    return;
  }
  m_initialize_called = true;
  logger = 获取日志器(QStringLiteral("Module.") + QString::fromLatin1(metaObject()->className()));
  logger->info("正在初始化模块: {}", module_name);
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
  if (failure.isNull()) {
    is_initialized = true;
    update_status(QStringLiteral("模块初始化完成"));
    logger->info("模块初始化完成: {}", module_name);
    return;
  }
  const QString message = QStringLiteral("模块初始化失败: ") + failure;
  logger->error("{}", message);
  Q_EMIT error_occurred(message);
  status_label->setVisible(true);
  update_status(message);
}

void BaseModule::init_config() {
  config = QVariantMap{
      {QStringLiteral("auto_refresh"), true},
      {QStringLiteral("refresh_interval"), 60},
      {QStringLiteral("cache_enabled"), true},
      {QStringLiteral("max_cache_size"), 1000},
  };
}

void BaseModule::init_threads() {}

QVariantMap BaseModule::get_data() const { return module_data; }

void BaseModule::set_config(const QVariantMap& entries) {
  for (auto it = entries.constBegin(); it != entries.constEnd(); ++it) {
    config.insert(it.key(), it.value());
  }
  logger->info("模块配置已更新: {}", 变体文本(entries));
}

QVariantMap BaseModule::get_config() const { return config; }

void BaseModule::update_status(const QString& status) {
  status_label->setText(status);
  Q_EMIT status_changed(status);
  logger->debug("{}", status);
}

void BaseModule::update_progress(int value) {
  if (value > 0) {
    progress_bar->setVisible(true);
  }
  progress_bar->setValue(value);
  Q_EMIT progress_changed(value);
  if (value >= 100) {
    // A new run that started within the second keeps its bar.
    QTimer::singleShot(1000, this, [this] {
      if (progress_bar->value() >= 100) {
        progress_bar->setVisible(false);
      }
    });
  }
}

void BaseModule::start_loading(const QString& message) {
  is_loading = true;
  update_status(message);
  progress_bar->setVisible(true);
  update_progress(0);
}

void BaseModule::stop_loading(const QString& message) {
  is_loading = false;
  update_status(message);
  update_progress(100);
}

void BaseModule::handle_error(const QString& message) {
  logger->error("{}", message);
  Q_EMIT error_occurred(message);
  stop_loading(QStringLiteral("错误: ") + message);
}

void BaseModule::停止工作() { worker_thread.取消全部(); }

void BaseModule::cleanup() {
  try {
    停止工作();
    module_data.clear();
    logger->info("模块资源清理完成: {}", module_name);
  } catch (const std::exception& error) {
    logger->error("模块资源清理失败: {}", error.what());
  }
}

bool BaseModule::event(QEvent* event) {
  // deleteLater reaches the complete object here, so the page's own cleanup runs.
  if (event->type() == QEvent::DeferredDelete) {
    try {
      cleanup();
    } catch (...) {
    }
  }
  return QWidget::event(event);
}
