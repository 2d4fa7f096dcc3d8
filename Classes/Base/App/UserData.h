#pragma once
// Holds the auto-clear-cache flag: the letterbox layer purges the resource
// caches when it is destroyed while the flag is set.

class UserData {
public:
    static UserData* getInstance();

    void init() { afterInit(); }
    virtual bool getAutoClearCache() { return m_autoClearCache; }
    virtual void setAutoClearCache(bool on) { m_autoClearCache = on; }
    virtual ~UserData() = default;

protected:
    UserData() = default;
    void afterInit() { m_autoClearCache = false; }

private:
    bool m_autoClearCache = false;
};
