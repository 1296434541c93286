// Handlers whose work belongs to the base tab: each hands the event to the base tab's logic.

#include "tform1.h"

#include "bases/basetab.h"
#include "controls/listitemdelegate.h"

lw::BaseTab &TForm1::baseTab()
{
    return *m_baseTab;
}

void TForm1::PageControl1Change()
{
    baseTab().PageControl1Change();
}

void TForm1::ADDClick()
{
    baseTab().ADDClick();
}

void TForm1::Button7Click()
{
    baseTab().Button7Click();
}

void TForm1::Button4Click()
{
    baseTab().Button4Click();
}

void TForm1::ListBox1Click()
{
    baseTab().ListBox1Click();
}

void TForm1::ListBox1DrawItem(QPainter *painter, const QStyleOptionViewItem &option, const QModelIndex &index)
{
    baseTab().ListBox1DrawItem(painter, option, index);
}

void TForm1::Memo2Change()
{
    baseTab().Memo2Change();
}

void TForm1::Button2Click()
{
    baseTab().Button2Click();
}

void TForm1::Button3Click()
{
    baseTab().Button3Click();
}

void TForm1::ListBox2Click()
{
    baseTab().ListBox2Click();
}

void TForm1::Button5Click()
{
    baseTab().Button5Click();
}
