// The gauge's needle: a view holding the needle picture, turned rigidly
// about a pivot below the centre it had when it was created.
#ifndef CLASSES_ROTATEVIEW_H
#define CLASSES_ROTATEVIEW_H

#include "iPhoneLib/OS2X/View.h"

class RotateView : public CView
{
public:
    ~RotateView() override;

    // Remembers where the needle's centre lies before any turn.
    void OnCreate() override;
    // Turns the needle to `degrees` (clockwise on screen) about the point
    // `radius` points below its original centre.
    void RotateImage(float radius, float degrees);

    int getOrgX() const { return m_nOrgX; }
    int getOrgY() const { return m_nOrgY; }

private:
    int m_nOrgX = 0;
    int m_nOrgY = 0;
};

#endif
