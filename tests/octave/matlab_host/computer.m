function name = computer ()
  % MATLAB's on 64-bit Linux.
  name = 'GLNXA64';
end
