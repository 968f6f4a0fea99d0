// The page's view of the WebAssembly core: JavaScript values in, texts out.
// Texts cross as UTF-8 through the module's two input buffers and its
// result buffer (see web/module/web_api.cpp). Loaded as a plain script in
// the page and with require() in Node's tests.
(function (root) {
  'use strict';

  function wrapCore(module) {
    const encoder = new TextEncoder();
    const decoder = new TextDecoder();

    // Input 0 takes the text area's text, input 1 small texts.
    function put(which, text) {
      const bytes = encoder.encode(text);
      const at = module._npcgen_input(which, bytes.length);
      module.HEAPU8.set(bytes, at);
    }
    function result() {
      const at = module._npcgen_result();
      return decoder.decode(module.HEAPU8.subarray(at, at + module._npcgen_result_size()));
    }
    function bytesResult() {
      const at = module._npcgen_result();
      return module.HEAPU8.slice(at, at + module._npcgen_result_size());
    }

    return {
      // The window's captions, options and read-me, as the core has them.
      texts() {
        module._npcgen_texts();
        return JSON.parse(result());
      },
      // Seeds the picker of run seeds from two 32-bit entropy words.
      seedFromEntropy(high, low) {
        module._npcgen_entropy(high >>> 0, low >>> 0);
      },
      // A new run seed, as decimal text (64 bits).
      pickSeed() {
        module._npcgen_pick_seed();
        return result();
      },
      // One run. controls: {level, species, type} indices into the option
      // lists, and the two boxes. Gives {made, text, added}, or {refusal}
      // when the seed or the count text is refused. With addTo, the run is
      // added after that text (added: unless the text is blank).
      generate(seed, countText, controls, addTo) {
        put(1, seed);
        if (!module._npcgen_use_seed()) return { refusal: result() };
        put(1, countText);
        const adding = typeof addTo === 'string';
        if (adding) put(0, addTo);
        const made = module._npcgen_generate(controls.level, controls.species, controls.type,
          controls.mostlyHumans ? 1 : 0, controls.noShamansOrSavages ? 1 : 0, adding ? 1 : 0);
        if (!made) return { refusal: result() };
        const text = result();
        const added = module._npcgen_run_was_added() === 1;
        module._npcgen_release();
        return { made, text, added };
      },
      // "+" (1) and "-" (-1): {text} to put in the box, or {refusal}.
      countStep(countText, step) {
        put(1, countText);
        return module._npcgen_count_step(step) ? { text: result() } : { refusal: result() };
      },
      // Whether the count text holds exactly 1.
      countIsOne(countText) {
        put(1, countText);
        return module._npcgen_count_is_one() === 1;
      },
      // Whether the count text makes a run large enough to show the wait
      // indicator first, as the window shows its wait cursor.
      countIsLarge(countText) {
        put(1, countText);
        return module._npcgen_count_is_large() === 1;
      },
      // The run an address names: pairs of [name, value] as the address
      // holds them. Gives {run: {count, level, species, type, mostlyHumans,
      // noShamansOrSavages, seed}} or {refusal}.
      readAddress(pairs) {
        module._npcgen_address_start();
        for (const [name, value] of pairs) {
          put(0, name);
          put(1, value);
          if (!module._npcgen_address_value()) return { refusal: result() };
        }
        if (!module._npcgen_address_run()) return { refusal: result() };
        return { run: JSON.parse(result()) };
      },
      // What follows the last sheet of a cast's text, and what stands
      // between two sheets: {between, last}.
      sheetEnds() {
        module._npcgen_sheet_ends();
        return JSON.parse(result());
      },
      // Starts a run to be made in steps: {count} or {refusal}.
      runStart(seed, countText, controls) {
        put(1, seed);
        if (!module._npcgen_use_seed()) return { refusal: result() };
        put(1, countText);
        const count = module._npcgen_run_start(controls.level, controls.species, controls.type,
          controls.mostlyHumans ? 1 : 0, controls.noShamansOrSavages ? 1 : 0);
        return count ? { count } : { refusal: result() };
      },
      // Whether the runs and re-rolls that follow give each character a story.
      setStory(on) {
        module._npcgen_story_set(on ? 1 : 0);
      },
      // Adds a game master's story tables file for the runs that follow:
      // {} or {refusal} naming the file, the line and what is wrong.
      addStoryTables(name, text) {
        put(1, name);
        put(0, text);
        return module._npcgen_story_tables() ? {} : { refusal: result() };
      },
      // Back to the program's own story tables alone.
      resetStoryTables() {
        module._npcgen_story_tables_reset();
      },
      // Up to `most` more sheets of the run started last: {sheets, left}.
      runStep(most) {
        const left = module._npcgen_run_step(most);
        const sheets = JSON.parse(result());
        module._npcgen_release();
        return { sheets, left };
      },
      // A cast's text read back: {items: [{sheet} or {note, problem}]} or
      // {failure}.
      readCast(text) {
        put(0, text);
        module._npcgen_read_cast();
        const read = JSON.parse(result());
        module._npcgen_release();
        return read;
      },
      // A file opened (npcgen's JSON or sheet text), as readCast reads a
      // cast, with {json, unread: [descriptions]}; from JSON also madeWith
      // (each character's options as the controls give them, or null) and
      // kept (the places of the characters it marks kept). Or {failure}.
      openCast(text) {
        put(0, text);
        module._npcgen_open_cast();
        const read = JSON.parse(result());
        module._npcgen_release();
        return read;
      },
      // The cards' facts of sheets (null for one that is not a sheet).
      cards(sheets) {
        put(0, sheets.map((sheet) => sheet + '\0').join(''));
        module._npcgen_cards();
        const facts = JSON.parse(result());
        module._npcgen_release();
        return facts;
      },
      // Each character's ties, whom they name found in the cast (its
      // sheets, in order): a list a character of {before, name, after,
      // other, kind}, `other` the place of the one named (null: nobody of
      // the cast, the words all in `before`).
      castTies(sheets) {
        put(0, sheets.map((sheet) => sheet + '\0').join(''));
        module._npcgen_cast_ties();
        const ties = JSON.parse(result());
        module._npcgen_release();
        return ties;
      },
      // The cast's relationship map as the core's Graphviz graph: {dot,
      // whole, focus, names}. A cast too large to map whole is mapped
      // around the character at `focus` (-1: the first with a tie).
      tieMap(sheets, focus) {
        put(0, sheets.map((sheet) => sheet + '\0').join(''));
        module._npcgen_tie_map(focus);
        const map = JSON.parse(result());
        module._npcgen_release();
        return map;
      },
      // Characters re-rolled, their ties with them: pairs gives each
      // character's sheet and the sheet it is re-rolled to (null when it
      // stays); the ties are drawn from `seed` (decimal text). Gives a
      // sheet a character where its ties changed, else null.
      rerollTies(pairs, seed) {
        put(1, seed);
        if (!module._npcgen_use_seed()) return null;
        put(0, pairs.map(([sheet, next]) => sheet + '\0' + (next || '') + '\0').join(''));
        module._npcgen_reroll_ties();
        const sheets = JSON.parse(result());
        module._npcgen_release();
        return sheets;
      },
      // Whether an undo history that can undo `steps` steps and holds
      // `bytes` of text must drop its oldest step (the window's budget).
      undoOverBudget(steps, bytes) {
        return module._npcgen_undo_over_budget(steps, bytes) === 1;
      },
      // A text exported through the core's export service. format: the name
      // of one of texts().formats. madeWith: the options (as the controls
      // give them; null where unknown) each character of the text was made
      // with, in order, which JSON carries; used only when the text reads
      // as that many characters. kept: the places of the characters kept,
      // which JSON marks.
      // Gives {unread: [descriptions], files: [{name, bytes}], pictures:
      // [{name, bytes}]} or {failure}; the pictures (the actors' tokens)
      // go beside the files, their names holding their folder.
      exportText(text, format, madeWith = null, kept = null) {
        for (const place of kept || []) module._npcgen_export_kept(place);
        for (const made of madeWith || []) {
          if (made) {
            module._npcgen_export_made_with(made.level, made.species, made.type, made.mostlyHumans ? 1 : 0,
              made.noShamansOrSavages ? 1 : 0, made.story ? 1 : 0);
          } else {
            module._npcgen_export_made_with(-1, 0, 0, 0, 0, 0);
          }
        }
        put(0, text);
        put(1, format);
        const status = module._npcgen_export();
        if (status === 0) {
          const failure = result();
          module._npcgen_release();
          return { failure };
        }
        const unread = [];
        for (let i = 0; i < module._npcgen_unread_count(); ++i) {
          module._npcgen_unread(i);
          unread.push(result());
        }
        const files = [];
        for (let i = 0; i < module._npcgen_file_count(); ++i) {
          module._npcgen_file_name(i);
          const name = result();
          module._npcgen_file(i);
          files.push({ name, bytes: bytesResult() });
        }
        const pictures = [];
        for (let i = 0; i < module._npcgen_picture_count(); ++i) {
          module._npcgen_picture_name(i);
          const name = result();
          module._npcgen_picture(i);
          pictures.push({ name, bytes: bytesResult() });
        }
        module._npcgen_export_done();
        module._npcgen_release();
        return { unread, files, pictures };
      },
    };
  }

  if (typeof module === 'object' && module.exports) module.exports = wrapCore;
  else root.npcgenWrapCore = wrapCore;
})(this);
