// Anchors the client library; each area adds its own sources.
