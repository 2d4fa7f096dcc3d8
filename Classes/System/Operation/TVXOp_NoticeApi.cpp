/*
 * Owns the announcement records from the moment the fetch hands them over until clear deletes
 * them. Showing walks them by index: the close callback of each dialog asks for the next index,
 * and an index outside the list ends the walk.
 */
#include "System/Operation/TVXOp_NoticeApi.h"

#include "System/Operation/TVXOp_EntryList.h"
#include "System/Operation/TVXOp_NoticeDialog.h"
#include "System/Operation/TVXOp_NoticeEntry.h"
#include "System/Operation/TVXOp_OnlineApi.h"

TVXOp_NoticeApi* TVXOp_NoticeApi::getInstance()
{
    static TVXOp_NoticeApi instance;
    return &instance;
}

TVXOp_NoticeApi::~TVXOp_NoticeApi()
{
    clear();
}

void TVXOp_NoticeApi::getNotice(std::function<void()> next)
{
    TVXOp_OnlineApi::getInstance()->getNotice([this, next](std::vector<TVXOp_NoticeEntry*>& notices) {
        clear();
        // clear has just emptied m_notices, so the swap takes over the new records and leaves the
        // caller's vector empty.
        m_notices.swap(notices);
        if (next) next();
    });
}

void TVXOp_NoticeApi::showNotice(int index)
{
    // With two records the calls run with 0, 1 and 2; index 2 is out of range and falls through to
    // clear.
    if (index >= 0 && index < static_cast<int>(m_notices.size())) {
        const TVXOp_NoticeEntry* notice = m_notices[static_cast<size_t>(index)];
        TVXOp_NoticeDialog::showDialog(notice->type, notice->title, notice->message,
                                       [this, index] { showNotice(index + 1); });
        return;
    }
    clear();
}

void TVXOp_NoticeApi::clear()
{
    TVXOp_clearEntries(m_notices);
}
