// Handlers whose work belongs to the base tab and the settings file.

#include "tform1.h"

#include "bases/basetab.h"
#include "controls/listitemdelegate.h"

lw::BaseTab &TForm1::baseTab()
{
    // Made at the first event of the base tab, so the controls keep their initial states until then.
    if (!m_baseTab) {
        lw::BaseTabControls controls;
        controls.PageControl1 = PageControl1;
        controls.TabSheet1 = TabSheet1;
        controls.TabSheet2 = TabSheet2;
        controls.ListBox1 = ListBox1;
        controls.Edit7 = Edit7;
        controls.Edit1 = Edit1;
        controls.ADD = ADD;
        controls.Button7 = Button7;
        controls.Button4 = Button4;
        controls.Button2 = Button2;
        controls.Memo2 = Memo2;
        controls.Memo3 = Memo3;
        controls.Edit2 = Edit2;
        controls.Button3 = Button3;
        controls.Panel1 = Panel1;
        controls.ListBox2 = ListBox2;
        controls.Memo5 = Memo5;
        controls.ComboBox1 = ComboBox1;
        controls.Button5 = Button5;
        m_baseTab = std::make_unique<lw::BaseTab>(controls, [this] { return BaseFolder; });
    }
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
