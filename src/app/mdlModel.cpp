/*
 * Blanks the counters held by the panel.
 */
#include "app/mdlModel.h"

#include "app/Form1.h"
#include "controls/M_Degit.h"

void mdlModel::ResetCounters()
{
    // Numbering starts at 1; element 0 stays untouched.
    for (int i = 1; i <= 16; ++i)
        m_panel.Degit[size_t(i)]->ResetDegit(false);
}
