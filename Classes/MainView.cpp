/*
 * Replaces the inherited OnCreate with an empty body, so the base version does not run.
 */
#include "Classes/MainView.h"

void MainView::OnCreate() {}
