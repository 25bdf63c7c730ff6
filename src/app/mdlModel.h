#pragma once
// What is particular to the display model: the numbering of the ticket
// places, the factory defaults applied at start and blanking the counters.
class Form1;

class mdlModel
{
public:
    explicit mdlModel(Form1 &panel) : m_panel(panel) {}

    // Counters 1..16 go blank: only their unlit pattern shows.
    void ResetCounters();

private:
    Form1 &m_panel;
};
