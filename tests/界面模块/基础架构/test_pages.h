#pragma once

#include "界面模块/基础架构/base_module.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QThread>

#include <functional>
#include <stdexcept>

// Processes events until the condition holds or the time is up.
inline bool waitUntil(const std::function<bool()>& condition, int timeout_ms = 3000) {
  QElapsedTimer timer;
  timer.start();
  while (!condition()) {
    if (timer.elapsed() > timeout_ms) {
      return false;
    }
    QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
    // Outside a running loop deleteLater waits for this.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QThread::msleep(1);
  }
  return true;
}

// A page that records its hooks; its own member is set before the hooks run.
class RecordingPage : public BaseModule {
 public:
  explicit RecordingPage(QWidget* parent = nullptr) : BaseModule(parent), own_member(7) {}

  int own_member;
  QStringList calls;
  int member_seen_by_init_ui = 0;
  QList<页面刷新上下文> contexts;
  int cleanups = 0;
  int* cleanup_counter = nullptr;  // survives the page
  bool fail_update = false;

  void update_data(const 页面刷新上下文& context) override {
    contexts << context;
    记录刷新上下文(context);
    if (fail_update) {
      throw std::runtime_error("刷新出错");
    }
  }
  // Lets a test read what the page logs.
  void use_logger(日志器 replacement) { logger = std::move(replacement); }
  void cleanup() override {
    ++cleanups;
    if (cleanup_counter != nullptr) {
      ++*cleanup_counter;
    }
    BaseModule::cleanup();
  }

 protected:
  void init_ui() override {
    member_seen_by_init_ui = own_member;
    calls << QStringLiteral("init_ui");
  }
  void init_config() override {
    BaseModule::init_config();
    calls << QStringLiteral("init_config");
  }
  void init_threads() override { calls << QStringLiteral("init_threads"); }
};

class FailingInitPage : public BaseModule {
 public:
  void update_data(const 页面刷新上下文&) override {}

 protected:
  void init_ui() override { throw std::runtime_error("界面构建失败"); }
};

class ThrowingConstructorPage : public BaseModule {
 public:
  ThrowingConstructorPage() { throw std::runtime_error("构造失败"); }
  void update_data(const 页面刷新上下文&) override {}

 protected:
  void init_ui() override {}
};
