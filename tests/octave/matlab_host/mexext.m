function ext = mexext ()
  % MATLAB's on 64-bit Linux.
  ext = 'mexa64';
end
