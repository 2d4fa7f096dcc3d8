#include "PushModel.h"

PushModel* PushModel::getInstance() {
    static PushModel instance;
    return &instance;
}

void PushModel::setBackend(Backend backend) { getInstance()->m_backend = std::move(backend); }

void PushModel::setPush(const std::string& name, int time) {
    const Backend& backend = getInstance()->m_backend;
    if (time == -1) {
        if (backend.cancelPush) {
            backend.cancelPush(name);
        }
        return;
    }
    std::string title;
    std::string message;
    if (backend.findRow && backend.findRow(name, title, message) && backend.showPush) {
        backend.showPush(name, title, message, time);
    }
}
