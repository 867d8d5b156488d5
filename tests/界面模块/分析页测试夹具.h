#pragma once

#include "界面模块/图表分析/分析页测试库.h"
#include "界面模块/基础架构/base_module.h"
#include "界面模块/基础架构/页面交接接口.h"
#include "界面模块/数据服务状态/ui_wait.h"

#include <QCheckBox>
#include <QFile>
#include <QList>
#include <QObject>
#include <QStringList>
#include <QTableWidget>
#include <QVBoxLayout>
#include <QVariantMap>
#include <QWidget>

#include <gtest/gtest.h>

#include <algorithm>

// Stands in for the main window: holds the page and takes the payloads the
// trend page would get.
class 假趋势窗口 : public QWidget, public TrendChartOpener {
 public:
  void 打开趋势分析并接收胆组位置(const 趋势出图数据& payload) override { payloads << payload; }
  QList<趋势出图数据> payloads;
};

// One analysis page over a seeded draw database, inside a stand-in window,
// with every status it emits collected. The seed is 300 five-digit trx_ffc
// draws and 60 three-digit pl3 draws unless the test gives its own.
template <typename Page>
class 分析页夹具 : public ::testing::Test {
 protected:
  virtual void 写入开奖() {
    store.写入("trx_ffc", 生成开奖号码(300, 5));
    store.写入("pl3", 生成开奖号码(60, 3, 11));
  }

  void SetUp() override {
    写入开奖();
    page = BaseModule::create<Page>(nullptr, store.查询服务());
    auto* layout = new QVBoxLayout(&window);
    layout->addWidget(page);
    QObject::connect(page, &BaseModule::status_changed,
                     [this](const QString& text) { statuses << text; });
  }
  void TearDown() override {
    if (page != nullptr) {
      page->cleanup();
    }
  }

  // For the pages that compute one refresh at a time.
  void 等待() {
    ASSERT_TRUE(wait_until([&] { return !page->刷新中(); }));
  }
  void 切换(const QString& code, const QString& name) {
    page->update_data({.lottery_type = code, .lottery_name = name});
    等待();
  }

  // Replaces the draw database with bytes that are no database, so the
  // page's next read fails (nothing has been read or cached yet).
  void 损坏开奖库() {
    for (const QString& suffix : {QStringLiteral("-wal"), QStringLiteral("-shm")}) {
      QFile::remove(store.path + suffix);
    }
    QFile file(store.path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    file.write(QByteArray(4096, 'x'));
  }
  // The failure state a page shows: "{页面}刷新失败：" and the reason.
  bool 显示了刷新失败(const QString& page_name) const {
    const QString prefix = page_name + QStringLiteral("刷新失败：");
    return std::any_of(statuses.begin(), statuses.end(), [&](const QString& text) {
      return text.startsWith(prefix) && text.size() > prefix.size();
    });
  }

  测试开奖库 store;
  假趋势窗口 window;
  Page* page = nullptr;  // owned by window
  QStringList statuses;
};

// The number sorting pages (hot/cold, omission): their position boxes by
// name and the sorting table's header.
template <typename Page>
class 号码排序页夹具 : public 分析页夹具<Page> {
 protected:
  QCheckBox* 选项(const QString& name) {
    for (const auto& [n, box] : this->page->位置复选框映射()) {
      if (n == name) {
        return box;
      }
    }
    return nullptr;
  }
  QStringList 表头() {
    QStringList out;
    for (int c = 0; c < this->page->排序表格()->columnCount(); ++c) {
      out << this->page->排序表格()->horizontalHeaderItem(c)->text();
    }
    return out;
  }
};
