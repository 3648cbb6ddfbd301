#pragma once
// A link in the chain of library listeners: every change is passed on to the next listener (the
// store, at the end), and a subclass hears on the way the changes it cares about, calling the
// relay's own method to pass each on.

#include "app/library/LibraryListener.h"

namespace quavera {

class LibraryListenerRelay : public LibraryListener {
public:
    // The listener every change is passed on to; null: none.
    void setNext(LibraryListener* next) { next_ = next; }

    void songValueEdited(const SongObj& song, std::string_view key) override {
        if (next_)
            next_->songValueEdited(song, key);
    }
    void songsAdded(const SongList& songs) override {
        if (next_)
            next_->songsAdded(songs);
    }
    void songRemoved(const SongObj& song) override {
        if (next_)
            next_->songRemoved(song);
    }
    void playlistAdded(const PlayList& playlist, const SongList& library) override {
        if (next_)
            next_->playlistAdded(playlist, library);
    }
    void playlistRenamed(const PlayList& playlist) override {
        if (next_)
            next_->playlistRenamed(playlist);
    }
    void playlistRulesChanged(const PlayList& playlist) override {
        if (next_)
            next_->playlistRulesChanged(playlist);
    }
    void playlistItemsChanged(const PlayList& playlist, const SongList& library) override {
        if (next_)
            next_->playlistItemsChanged(playlist, library);
    }
    void playlistDeleted(const PlayList& playlist) override {
        if (next_)
            next_->playlistDeleted(playlist);
    }

private:
    LibraryListener* next_ = nullptr;
};

} // namespace quavera
