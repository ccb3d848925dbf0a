namespace drem {}
