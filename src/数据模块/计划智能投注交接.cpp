/*
 * Moves a plan sheet into the scheme store. The sheet is serialised to a dict, the numbers on
 * display replace its own there and in the contract nested in it, and the scheme is built from the
 * result. Storing comes last, after the duplicate check and the naming step, so either of them can
 * still end the hand-over before create_scheme runs.
 */
#include "数据模块/计划智能投注交接.h"

#include "数据模块/betting_scheme.h"

#include <exception>

bool 计划已添加至智能投注(const 标准计划单& plan) {
  const QString mark = QStringLiteral("已添加至智能投注");
  return plan.自动投注状态.contains(mark) || plan.计划状态.contains(mark);
}

bool 计划可添加至智能投注(const 标准计划单& plan) {
  if (计划已添加至智能投注(plan)) return false;
  return !plan.推荐号码列表.isEmpty() || !plan.推荐号码文本.trimmed().isEmpty() ||
         !plan.模板编号.trimmed().isEmpty();
}

nlohmann::ordered_json 生成智能投注计划字典(const 标准计划单& plan,
                                            const QStringList& display_numbers) {
  nlohmann::ordered_json dict = plan.转字典();
  智能投注契约参数 contract;
  // Without display numbers the sheet's own entries stay as serialised and the contract parameters
  // keep their defaults.
  if (!display_numbers.isEmpty()) {
    nlohmann::ordered_json numbers = nlohmann::ordered_json::array();
    for (const QString& n : display_numbers) numbers.push_back(n.toStdString());
    dict["投注号码列表"] = numbers;
    dict["投注号码文本"] = display_numbers.join(u' ').toStdString();
    dict["投注注数"] = display_numbers.size();
    contract.执行号码列表 = display_numbers;
    contract.执行号码文本 = display_numbers.join(u' ');
    contract.执行注数 = display_numbers.size();
  }
  dict["smart_betting_contract"] = plan.转智能投注契约(contract);
  return dict;
}

智能投注添加结果 添加计划至智能投注(const 标准计划单& plan, const QStringList& display_numbers,
                                    scheme_store::SchemeStore& store,
                                    const 方案命名函数& ask_name) {
  智能投注添加结果 result;
  try {
    for (const auto& scheme : store.list_schemes()) {
      // A plan without an id matches no scheme here, so it is not caught as a duplicate. The early
      // return leaves the conclusion at its default, 失败.
      if (!plan.计划编号.isEmpty() && scheme.source_plan_id == plan.计划编号) {
        result.错误 = QStringLiteral("该计划已添加至智能投注，请勿重复添加");
        return result;
      }
    }
    const QString default_name = QStringLiteral("方案%1").arg(store.next_scheme_number());
    // An empty callback skips the question and accepts the default name.
    const std::optional<QString> name = ask_name ? ask_name(default_name) : default_name;
    if (!name) {
      result.结论 = 智能投注添加结论::已取消;
      result.错误 = QStringLiteral("用户取消了方案命名");
      return result;
    }
    auto scheme = betting_scheme::BettingScheme::from_plan_dict(
        生成智能投注计划字典(plan, display_numbers), *name);
    // Has to precede create_scheme, which takes the scheme with this status.
    scheme.status = betting_scheme::SchemeStatus::Unconfigured;
    result.方案编号 = store.create_scheme(scheme);
    result.结论 = 智能投注添加结论::已添加;
  } catch (const std::exception& error) {
    result.结论 = 智能投注添加结论::失败;
    result.错误 = QString::fromUtf8(error.what());
  }
  return result;
}

QString 智能投注添加失败文本(const QString& error) {
  return QStringLiteral("添加至智能投注失败：%1").arg(error);
}
