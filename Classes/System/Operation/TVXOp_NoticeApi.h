#pragma once
// The announcements: fetched during the start-up chain and kept, shown later
// one dialog after another (closing one opens the next; closing the last
// empties the list). Game thread only.

#include <functional>
#include <vector>

class TVXOp_NoticeEntry;

class TVXOp_NoticeApi {
public:
    static TVXOp_NoticeApi* getInstance();
    ~TVXOp_NoticeApi();

    // "GetAnnounce"; the list received replaces the kept one, then next runs.
    void getNotice(std::function<void()> next);
    static void showNotice() { getInstance()->showNotice(0); }
    void showNotice(int index);
    static bool bShowNotice() { return !getInstance()->m_notices.empty(); }
    void clear();
    const std::vector<TVXOp_NoticeEntry*>& getNotices() const { return m_notices; }

private:
    TVXOp_NoticeApi() = default;
    std::vector<TVXOp_NoticeEntry*> m_notices;
};
