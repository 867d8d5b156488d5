#pragma once

#include <QString>

// The style sheets of the utility tools page, built anew on every call from
// the theme's constants. They key on object names and on the dynamic
// properties `active`, `exclude`, `danger` and `state`; a widget that changes
// one re-polishes itself.
QString build_utility_tools_stylesheet();
// The dark tab widget (conditionTabs, bettingTabs), set on the tab widget itself.
QString build_condition_tab_stylesheet();
// Light variants, offered and not applied.
QString build_classic_condition_tab_stylesheet();
QString build_classic_shrinkage_stylesheet();
