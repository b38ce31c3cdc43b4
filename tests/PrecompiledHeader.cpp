// The precompiled header every test program shares is made from this empty source.
