/*
 * Turns the text of the number box into a page selection and clears it again. Output first drops
 * the same-screen and multi-base state, then parses the text both as complete numbers and as
 * single digits, and draws whichever applies. Clearing goes the other way but leaves selections
 * made elsewhere alone.
 */
#include "界面模块/指标分析/选项卡/趋势输入筛选控制.h"

#include "界面模块/指标分析/选项卡/独胆选项卡.h"
#include "界面模块/指标分析/选项卡/趋势输入号码解析.h"

#include <QPlainTextEdit>

趋势输入筛选控制::趋势输入筛选控制(趋势输入页面接口& 页面, QPlainTextEdit* 号码输入框,
                                   独胆选项卡* 独胆)
    : m_页面(页面), m_输入框(号码输入框), m_独胆(独胆) {}

int 趋势输入筛选控制::号码长度() const {
  return 趋势输入号码解析::号码长度(static_cast<int>(m_页面.当前位置索引列表().size()),
                                    m_页面.当前星级());
}

QStringList 趋势输入筛选控制::解析号码输入组合() const {
  return 趋势输入号码解析::解析完整号码(m_输入框->toPlainText(), 号码长度());
}

std::vector<int> 趋势输入筛选控制::解析号码输入数字() const {
  return 趋势输入号码解析::解析胆码数字(m_输入框->toPlainText());
}

std::vector<int> 趋势输入筛选控制::获取已选数字列表() const {
  return m_独胆 ? m_独胆->已选胆码() : std::vector<int>{};
}

void 趋势输入筛选控制::号码输入出图() {
  if (m_页面.当前位置索引列表().empty()) m_页面.恢复默认单位置();
  m_页面.退出画布单图聚焦();
  趋势选择 已有 = m_页面.当前选择();
  // This cleanup is stored before the text is parsed, so it stays in effect even when the input is
  // refused below.
  已有.同屏位置列表.clear();
  已有.多底号码包映射.reset();
  m_页面.设置选择(已有);
  m_页面.清除图表口径映射();

  const QStringList 号码 = 解析号码输入组合();
  const std::vector<int> 数字 = 解析号码输入数字();
  if (号码.isEmpty() && 数字.empty()) {
    m_页面.更新状态(QStringLiteral("请先输入完整号码，或输入 0-9 胆码数字"));
    return;
  }
  // A complete number wins over its digits.
  趋势选择 选择 = 趋势选择::新输出(
      趋势出图方式文字(号码.isEmpty() ? 趋势出图方式::输入胆码 : 趋势出图方式::输入号码包));
  if (号码.isEmpty()) {
    选择.号码筛选 = 数字;
  } else {
    选择.号码包列表 = 号码;
  }
  m_页面.设置选择(选择);
  if (m_独胆) m_独胆->释放胆码();
  const int 星级 = m_页面.当前星级();
  // Only digit input at star 1 or 2 goes back to the default single position; a number package
  // keeps the chosen positions.
  if (号码.isEmpty() && (星级 == 1 || 星级 == 2)) m_页面.恢复默认单位置();
  if (!m_页面.当前位置名称().isEmpty()) m_页面.显示画布并刷新();
}

void 趋势输入筛选控制::清空号码输入() {
  m_输入框->clear();
  趋势选择 选择 = m_页面.当前选择();
  // Only the outputs this input made are emptied with it.
  const 趋势出图方式 方式 = 选择.出图方式();
  if (方式 != 趋势出图方式::多底出图 && 方式 != 趋势出图方式::输入胆码 &&
      方式 != 趋势出图方式::输入号码包) {
    return;
  }
  选择.号码筛选.reset();
  选择.号码包列表.reset();
  选择.号码包对象类型.clear();
  选择.多底号码包映射.reset();
  选择.号码集合映射.reset();
  选择.N胆配N映射.reset();
  选择.号码集合对象类型.clear();
  选择.号码集合匹配模式 = 集合匹配模式::任一;
  m_页面.设置选择(选择);
  // The box is already empty here; the chart is redrawn only if an operation and a position are
  // still chosen.
  if (选择.操作区已选择 && !m_页面.当前位置名称().isEmpty()) m_页面.请求刷新();
}
