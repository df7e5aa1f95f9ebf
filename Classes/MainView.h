// The page container between the top bar and the tab bar: a transition
// container that shows the memory page or the process page.
#ifndef CLASSES_MAINVIEW_H
#define CLASSES_MAINVIEW_H

#include "iPhoneLib/OS2X/TransView.h"

class MainView : public CTransView
{
public:
    // The pages are placed by the controller; the container builds nothing.
    void OnCreate() override;
};

#endif
