/*
 * Passes page-level requests on to the page, the work area, the dialog presenter and the input
 * tabs. The page, top area and work area are held by reference, so they must outlive this object.
 * Input work goes through one pointer that is null until the tabs are built or another
 * implementation is set, so the recount tests it first.
 */
#include "界面模块/指标分析/页面/趋势页面部件.h"

#include "common/延后执行.h"
#include "日志模块/日志工具.h"
#include "界面模块/基础架构/base_module.h"
#include "界面模块/指标分析/选项卡/趋势输入选项卡组.h"
#include "界面模块/指标分析/页面/趋势图形工作区.h"
#include "界面模块/指标分析/页面/趋势顶部控制区Mixin.h"

#include <exception>
#include <stdexcept>

趋势页面部件::趋势页面部件(BaseModule& 页面, 趋势顶部控制区Mixin& 顶部, 趋势图形工作区& 工作区,
                           std::shared_ptr<趋势对话框呈现器> 对话框)
    : m_页面(页面), m_顶部(顶部), m_工作区(工作区), m_对话框(std::move(对话框)) {}

趋势页面部件::~趋势页面部件() = default;

void 趋势页面部件::建立输入选项卡(趋势页面上下文 上下文,
                                  std::shared_ptr<const 桌面开奖查询服务> 数据服务) {
  m_inputs = std::make_unique<趋势输入选项卡组>(上下文, std::move(数据服务), m_顶部.输入选项卡页());
  m_输入操作 = m_inputs.get();
}

void 趋势页面部件::刷新复式数字统计(bool 实时开奖) {
  if (m_输入操作 == nullptr) return;
  if (!实时开奖) {
    m_输入操作->刷新复式数字统计();
    return;
  }
  // Draws at 0 and 500 ms take numbers 1 and 2: the callback at 900 ms finds 2 and returns, the
  // one at 1400 ms counts.
  const int number = ++m_复式统计延迟编号;
  时钟::延后执行(&m_页面, 900, [this, number] {
    if (number != m_复式统计延迟编号 || m_输入操作 == nullptr) return;
    try {
      m_输入操作->刷新复式数字统计();
    } catch (const std::runtime_error&) {
    } catch (const std::exception& error) {
      获取日志器("界面模块.指标分析")->debug("开奖实时复式统计延迟刷新失败：{}", error.what());
    }
  });
}

NumberKLineGridChart* 趋势页面部件::画布() const { return m_工作区.画布(); }

void 趋势页面部件::显示画布(bool 可见) { m_工作区.显示画布(可见); }

QWidget* 趋势页面部件::页面() { return &m_页面; }

void 趋势页面部件::更新状态文本(const QString& 文本) { m_页面.update_status(文本); }

void 趋势页面部件::显示警告(const QString& 标题, const QString& 文本) {
  m_页面.update_status(文本);
  m_对话框->显示警告(&m_页面, 标题, 文本);
}
