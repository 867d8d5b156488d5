#pragma once

// Registers the page "计划追号" with its draw service and its background
// generation flow (the main window calls it once at start-up).
void 注册计划追号页面();
