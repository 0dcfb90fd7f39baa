// A source file outside every layer's folder: refused until a layer claims it.
